#pragma once

#include "app/exam/exam_holati.h"
#include "app/exam/natija_qoidalari.h"

#include <QList>
#include <QWidget>

class QScrollArea;

namespace zumrak {

class AsosiyTugma;
class Bos;
class Takrorlovchi;
class BirMartalik;
class Yozuv;
struct TugmaUslubi;

// The confetti of a passed exam: 44 pieces falling once over the whole view; it takes no input
// and stops once every piece has fallen out of sight.
class KonfettiQatlami : public QWidget {
    Q_OBJECT
public:
    KonfettiQatlami(qint64 urugMs, QWidget* ota = nullptr);
    const QList<KonfettiBolagi>& bolaklar() const { return _bolaklar; }
    double soniya() const;
    bool tugadimi() const { return _tugadi; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<KonfettiBolagi> _bolaklar;
    qreal _tugash;
    Takrorlovchi* _takror;
    bool _tugadi = false;
};

// The result view: the child with a word for the student on the left; the step, the outcome,
// the numbers, what follows, the ways back and the automatic-return bar on the right.
class NatijaKorinishi : public QWidget {
    Q_OBJECT
public:
    NatijaKorinishi(const ExamHolati& h, ExamAmallari amallar, QWidget* ota = nullptr);
    ~NatijaKorinishi() override;

    void yangila(const ExamHolati& h);

    const ExamNatijasi& natija() const { return _natija; }
    const NatijaJoylashuvi& joylashuv() const { return _j; }
    AsosiyTugma* asosiyTugma() const { return _asosiy; }
    // The text buttons, "Ro'yxatga" and "Qayta topshirish", those that are there.
    QList<Bos*> matnTugmalari() const;
    QString qaytishMatni_() const;
    qreal qaytishUlushi_() const { return _ulush; }
    KonfettiQatlami* konfetti() const { return _konfetti; }
    QWidget* chap() const;
    QWidget* ong() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class Chap;
    class Ong;
    void joyla();

    ExamNatijasi _natija;
    ExamAmallari _amallar;
    NatijaJoylashuvi _j;
    qreal _ulush = 1;
    QScrollArea* _aylantirma;
    QWidget* _ichki;
    Chap* _chap;
    Ong* _ong;
    AsosiyTugma* _asosiy = nullptr;
    KonfettiQatlami* _konfetti = nullptr;
};

}  // namespace zumrak
