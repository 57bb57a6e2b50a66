#pragma once

#include "app/theme/chizuvchilar.h"
#include "app/theme/olcham.h"
#include "app/theme/rang.h"

#include <QWidget>

namespace zumrak {

class Takrorlovchi;

// The list spinner: a 3-px track with a quarter arc turning once every 800 ms.
class Aylanuvchi : public QWidget {
    Q_OBJECT
public:
    explicit Aylanuvchi(int olcham = 28, QColor rang = rang::asosiy,
                        QColor fon = rang::binafshaIz, QWidget* ota = nullptr);

    // The turn shown now, 0…1.
    qreal burilish() const;
    const Takrorlovchi* haydovchi() const { return _takror; }
    QSize sizeHint() const override { return {_olcham, _olcham}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int _olcham;
    QColor _rang, _fon;
    Takrorlovchi* _takror;
};

// The exam spinner: the same drawing with its own stroke width and colours.
class ExamAylanuvchi : public QWidget {
    Q_OBJECT
public:
    explicit ExamAylanuvchi(int olcham = 22, qreal qalinlik = 2.5, QColor rang = rang::asosiy,
                            QColor fon = rang::binafshaIz, QWidget* ota = nullptr);

    qreal burilish() const;
    const Takrorlovchi* haydovchi() const { return _takror; }
    QSize sizeHint() const override { return {_olcham, _olcham}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int _olcham;
    qreal _qalinlik;
    QColor _rang, _fon;
    Takrorlovchi* _takror;
};

}  // namespace zumrak
