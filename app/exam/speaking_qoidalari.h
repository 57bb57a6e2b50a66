#pragma once

#include "app/core/korinish_tanlovi.h"
#include "app/exam/exam_vaqt.h"

#include <QColor>
#include <QString>

#include <array>

// The rules of the speaking view: what it shows for each moment of a spoken question.
namespace zumrak {

struct SpeakingHolati {
    bool oqishda = false;       // the phrase is being read aloud
    bool eshitildi = false;     // an answer was heard: being checked, or right
    bool yiqildi = false;
    bool tanilmadi = false;     // just after a verdict that the answer was not recognised
    bool gapirsaBoladi = false; // the answer window is open and the connection is up
    bool togri = false;
    QString yiqilishMatni;
    bool operator==(const SpeakingHolati&) const = default;
};

SpeakingHolati speakingHolati(Faza faza, bool uzilgan, bool tanilmadi);

// The microphone's icon, fill and the soft glow around it, by the first condition that holds.
struct MikrofonKorinishi {
    char32_t belgi = 0;
    QColor fon;
    QColor nur;
    bool operator==(const MikrofonKorinishi&) const = default;
};
MikrofonKorinishi mikrofonKorinishi(const SpeakingHolati& h);

// Whether the rings pulse and the live equaliser moves.
inline bool jonlimi(const SpeakingHolati& h) { return h.gapirsaBoladi && !h.tanilmadi; }

// The status line at the bottom of every layout.
struct HolatYorligi {
    QString matn;
    QColor rang;
    bool operator==(const HolatYorligi&) const = default;
};
HolatYorligi holatYorligi(const SpeakingHolati& h);

// The speech bubble of the `personaj` layout: a heading and a line under it.
struct PufakMatni {
    QString sarlavha;
    QString izoh;
    bool operator==(const PufakMatni&) const = default;
};
PufakMatni pufakMatni(const SpeakingHolati& h);

// The heading of the `markaz` layout and its colour.
HolatYorligi markazSarlavhasi(const SpeakingHolati& h);

// The text of the student's reply in the `suhbat` layout.
QString javobMatni(const SpeakingHolati& h);

// The still waveform: 30 bar heights in percent, 28…94.
const std::array<int, 30>& toLqin();

// "1:15" for 75 000 ms.
QString vaqtMatni(qint64 ms);

// An equaliser bar: its height before the zoom, and the factor that scales it at t seconds.
int tenglikBoyi(int eng, int i);
qreal tenglikOmili(qreal t, int i);

// The view's identity: a new style starts fresh animations.
QString speakingKaliti(SpeakingKorinishi k);

}  // namespace zumrak
