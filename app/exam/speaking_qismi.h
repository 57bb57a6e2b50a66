#pragma once

#include "app/core/korinish_tanlovi.h"
#include "app/exam/exam_holati.h"
#include "app/exam/speaking_qoidalari.h"
#include "app/karkas/bos.h"
#include "app/theme/rang.h"

#include <QWidget>

#include <functional>

namespace zumrak {

class Halqalar;
class Tenglik;
class Yozuv;

// The microphone: a disc with its icon inside a soft glow. Pressable only while the answer
// window is open; "Mikrofon" to accessibility tools.
class MikrofonTugmasi : public Bos {
    Q_OBJECT
public:
    explicit MikrofonTugmasi(QWidget* ota = nullptr);

    // Disc diameter, icon size and glow width, in pixels.
    void setOlchamlar(qreal doira, qreal belgi, qreal nur);
    // As the student's reply bubble of the chat layout: a rounded box of the fill colour with
    // the icon in a light circle on its left (`belgi` is that circle's size).
    void setPufak(bool ha) { _pufak = ha; update(); }
    void setKorinish(const MikrofonKorinishi& k, const QColor& belgiRangi);
    const MikrofonKorinishi& korinish() const { return _k; }
    qreal doira() const { return _doira; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    MikrofonKorinishi _k;
    QColor _belgiRangi = rang::oq;
    qreal _doira = 150, _belgi = 64, _nur = 12;
    bool _pufak = false;
};

// A still waveform: one bar per height (percent of the widget's height), lit up to a share.
class ToLqinKorinishi : public QWidget {
    Q_OBJECT
public:
    ToLqinKorinishi(int bars, QWidget* ota = nullptr);
    void setOlchamlar(qreal boy, qreal en, qreal oraliq);
    void setRanglar(const QColor& yongan, const QColor& ochiq);
    void setUlush(qreal ulush);
    qreal ulush() const { return _ulush; }
    // Whether bar i is lit: its position i / 30 below the share.
    bool yonganmi(int i) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int _bars;
    qreal _boy = 44, _en = 4, _oraliq = 3, _ulush = 1;
    QColor _yongan = rang::asosiy, _ochiq = rang::binafshaRangpar;
};

// The speaking view: whether the phrase is still read, whether the student may speak, how the
// spoken answer fared, and the microphone, in one of three layouts.
class SpeakingQismi : public QWidget {
    Q_OBJECT
public:
    SpeakingQismi(SpeakingKorinishi uslub, std::function<void()> mikBosildi,
                  QWidget* ota = nullptr);

    void setZoom(qreal z);
    void yangila(const ExamHolati& h);
    // The part of this view, in its coordinates, under which the card is plain white.
    void setOqMaydon(const QRect& maydon);
    int balandlikUchun(int en) const;

    SpeakingKorinishi uslub() const { return _uslub; }
    const SpeakingHolati& holat() const { return _h; }
    MikrofonTugmasi* mikrofon() const { return _mik; }
    QString yorliq() const;
    Halqalar* halqalar() const { return _halqalar; }
    Tenglik* tenglik() const { return _tenglik; }
    ToLqinKorinishi* toLqin() const { return _toLqin; }
    QString vaqt() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void qur();
    void joyla();
    void ranglar();

    SpeakingKorinishi _uslub;
    std::function<void()> _mikBosildi;
    qreal _z = 1;
    SpeakingHolati _h;
    bool _birinchi = true;
    QString _ism;

    MikrofonTugmasi* _mik;
    Halqalar* _halqalar;
    Yozuv* _yorliq;

    // personaj
    QWidget* _portret = nullptr;
    QWidget* _pufak = nullptr;
    Yozuv* _pufakSarlavha = nullptr;
    Yozuv* _pufakIzoh = nullptr;
    Tenglik* _pufakTenglik = nullptr;
    // markaz
    Yozuv* _sarlavha = nullptr;
    Tenglik* _tenglik = nullptr;
    // suhbat
    QWidget* _belgi = nullptr;       // the brand mark
    QWidget* _stansiya = nullptr;    // the station's bubble
    ToLqinKorinishi* _toLqin = nullptr;
    Yozuv* _vaqt = nullptr;
    QWidget* _avatar = nullptr;
    Tenglik* _javobTenglik = nullptr;
    ToLqinKorinishi* _tinchToLqin = nullptr;
    Yozuv* _javob = nullptr;
};

}  // namespace zumrak
