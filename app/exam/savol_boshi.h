#pragma once

#include "app/core/korinish_tanlovi.h"
#include "app/exam/exam_holati.h"
#include "app/exam/savol_qoidalari.h"

#include <QWidget>

#include <optional>

namespace zumrak {

class Avatar;
class Yozuv;

// The ring timer: the remaining share as a cone round a page-coloured disc, the seconds inside.
class TaymerHalqa : public QWidget {
    Q_OBJECT
public:
    explicit TaymerHalqa(QWidget* ota = nullptr);
    void setQiymat(const TaymerQiymati& q);
    const TaymerQiymati& qiymat() const { return _q; }
    void setZoom(qreal z);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TaymerQiymati _q;
    qreal _z = 1;
};

// The bar timer under the header: a track filled by the remaining share, the seconds beside it.
class TaymerChiziq : public QWidget {
    Q_OBJECT
public:
    explicit TaymerChiziq(QWidget* ota = nullptr);
    void setQiymat(const TaymerQiymati& q);
    const TaymerQiymati& qiymat() const { return _q; }
    void setZoom(qreal hz);
    static int balandlik(qreal hz);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TaymerQiymati _q;
    qreal _z = 1;
};

// The question view's header: the student, the progress over the exam's questions, the counter,
// the ring timer and the allowed number of wrong answers.
class BoshQism : public QWidget {
    Q_OBJECT
public:
    explicit BoshQism(QWidget* ota = nullptr);

    void setZoom(qreal hz);
    // `taymer` is the timer the question shows (none when untimed).
    void yangila(const ExamHolati& h, std::optional<TaymerKorinishi> taymer);
    static int balandlik(qreal hz);

    QString hisob() const { return _hisob; }
    int xatolar() const { return _xatolar; }
    const ProgressChizigi& progress() const { return _progress; }
    TaymerHalqa* halqa() const { return _halqa; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();
    QRectF progressQutisi() const;
    QRectF xatoQutisi() const;
    qreal hisobX() const;

    qreal _hz = 1;
    Avatar* _avatar;
    Yozuv* _ism;
    Yozuv* _qadam;
    TaymerHalqa* _halqa;
    QString _hisob;
    int _xatolar = 1;
    ProgressChizigi _progress;
    QString _ismMatni;
};

}  // namespace zumrak
