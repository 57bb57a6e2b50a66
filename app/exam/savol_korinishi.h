#pragma once

#include "app/core/korinish_tanlovi.h"
#include "app/exam/exam_holati.h"
#include "app/exam/savol_qoidalari.h"

#include <QWidget>

class QScrollArea;

namespace zumrak {

class BoshQism;
class ChaqnashQatlami;
class SavolTanasi;
class TaymerChiziq;

// The line at the bottom of the question view while it has something to say: right, wrong,
// out of time, left the window, or not recognised.
class PastkiSatr : public QWidget {
    Q_OBJECT
public:
    explicit PastkiSatr(QWidget* ota = nullptr);
    void setTur(PastkiTur tur);
    PastkiTur tur() const { return _tur; }
    QString matn() const { return pastkiMatn(_tur); }
    static constexpr int balandlik = 72;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    PastkiTur _tur = PastkiTur::yoq;
};

// The question view: the header, the bar timer when chosen, the body (scrolling when taller
// than the window), the bottom line, and the failure flash over everything.
class SavolKorinishi : public QWidget {
    Q_OBJECT
public:
    SavolKorinishi(TaymerKorinishi taymer, SpeakingKorinishi speaking, ExamAmallari amallar,
                   QWidget* ota = nullptr);

    void yangila(const ExamHolati& h);

    const ExamZoom& zoom() const { return _zoom; }
    BoshQism* bosh() const { return _bosh; }
    TaymerChiziq* chiziq() const { return _chiziq; }
    SavolTanasi* tana() const { return _tana; }
    PastkiSatr* pastki() const { return _pastki; }
    ChaqnashQatlami* chaqnash() const { return _chaqnash; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();

    TaymerKorinishi _taymer;
    SpeakingKorinishi _speaking;
    ExamHolati _h;
    bool _holatBor = false;
    ExamZoom _zoom{0, 0};
    BoshQism* _bosh;
    TaymerChiziq* _chiziq;
    QScrollArea* _aylantirma;
    SavolTanasi* _tana;
    PastkiSatr* _pastki;
    ChaqnashQatlami* _chaqnash = nullptr;
};

}  // namespace zumrak
