#pragma once

#include "app/core/aloqa_xatosi.h"
#include "app/platforma/nutq.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zumrak {

class AsosiyTugma;
class Rasm;
class Yozuv;

// The frame both overlays share: what lies beneath, blurred and tinted with the page colour,
// and a card in the middle with a picture and a title.
class ExamParda : public QWidget {
    Q_OBJECT
public:
    ExamParda(const QString& rasm, QWidget* ota = nullptr);

    // The widget whose picture is blurred beneath; read again by `orqaniYangila`.
    void setOrqa(QWidget* orqa);
    void orqaniYangila();
    void setSarlavha(const QString& matn);
    QString sarlavha() const;
    const QImage& orqa() const { return _orqaRasm; }

    static constexpr qreal xiralik = 6;        // σ of the blur, px
    static constexpr qreal rangQoplami = 0.84; // the page colour's opacity over it

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // Lays the card's rows out under the title; returns the card's height.
    virtual int pastiniJoyla(int y, int en) = 0;
    QWidget* karta() const { return _karta; }
    void joyla();

private:
    QPointer<QWidget> _orqa;
    QImage _orqaRasm;
    QWidget* _karta;
    Rasm* _rasm;
    Yozuv* _sarlavha;
};

// The speech problem: its title and "Qayta urinish", which asks the controller to listen again.
class NutqXatosiPardasi : public ExamParda {
    Q_OBJECT
public:
    NutqXatosiPardasi(std::function<void()> mikBosildi, QWidget* ota = nullptr);
    void setXato(NutqXato xato);
    AsosiyTugma* tugma() const { return _tugma; }

protected:
    int pastiniJoyla(int y, int en) override;

private:
    AsosiyTugma* _tugma;
};

// The lost connection: its title, a spinner with "Qayta ulanmoqda…" and the question the exam
// continues from. It has no button and lets every press through: it goes away by itself.
class UzildiPardasi : public ExamParda {
    Q_OBJECT
public:
    explicit UzildiPardasi(QWidget* ota = nullptr);
    void setHolat(AloqaXatoTuri turi, int davomRaqami);
    QString davomMatni() const;

protected:
    int pastiniJoyla(int y, int en) override;

private:
    QWidget* _aylanuvchi;
    Yozuv* _ulanmoqda;
    QWidget* _pill;
    Yozuv* _davom;
};

}  // namespace zumrak
