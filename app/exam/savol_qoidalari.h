#pragma once

#include "app/core/aloqa_xatosi.h"
#include "app/core/korinish_tanlovi.h"
#include "app/exam/exam_savoli.h"
#include "app/exam/exam_urinishi.h"
#include "app/exam/exam_vaqt.h"
#include "app/platforma/nutq.h"
#include "app/royxat/oquvchi.h"
#include "app/royxat/royxat_sahifasi.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// The rules of the exam screen and its question view: pure functions of the exam's state and
// the window size, which the widgets only paint.
namespace zumrak {

// --- the screen ------------------------------------------------------------------------------

enum class AsosiyKorinish { sanoq, savol, natija };

// The main view: the result once there is one; the countdown before the first question; else
// the question view (also while closed without a result).
AsosiyKorinish asosiyKorinish(ExamBosqich bosqich, bool savolBor, bool natijaBor);

// The speech-error panel shows only during the questions and never over a lost connection.
bool nutqXatosiKorinadimi(ExamBosqich bosqich, const std::optional<NutqXato>& xato,
                          const std::optional<AloqaXatoTuri>& uzilish);

// The panel's title for each speech error.
QString nutqXatoSarlavhasi(NutqXato xato);
// The disconnect overlay's title for each kind of loss.
QString uzilishSarlavhasi(AloqaXatoTuri turi);

// --- the countdown -------------------------------------------------------------------------

// The child's picture: W − 608 or (H − 120) × 0.85, the smaller, kept within 220…340; its
// height keeps the pictures' 0.85 aspect.
QSize sanoqRasmOlchami(QSizeF oyna);
QString sanoqRasmi(const QString& ism);
// "3-qadam · Present Simple"; empty without a step.
QString qadamMatni(const std::optional<Qadam>& qadam);
QString salomMatni(const QString& ism);
int salomOlchami(qreal oynaEni);
QString xatoQoidasi(const Qoidalar& q);
QString vaqtQoidasi(const Qoidalar& q);

// --- zoom ----------------------------------------------------------------------------------

struct ExamZoom {
    qreal hz = 1;  // the header
    qreal z = 1;   // the body, the timers and the speaking view
    bool operator==(const ExamZoom&) const = default;
};

// The zooms that let a question fill windows from 1280 × 720 up. The header reserves room for
// the bar timer only when the question shows it.
ExamZoom examZoom(QSizeF oyna, const ExamSavoli& savol, TaymerKorinishi taymer,
                  SpeakingKorinishi speaking);
// The body's height estimate behind `z`.
qreal tanaBalandligi(const ExamSavoli& savol, SpeakingKorinishi speaking);

// --- the timer -----------------------------------------------------------------------------

struct TaymerQiymati {
    QColor rang;
    qreal ulush = 0;  // of the answer time left
    QString matn;     // whole seconds left, rounded up
    bool operator==(const TaymerQiymati&) const = default;
};

TaymerQiymati taymerQiymati(qint64 qolganMs, int answerMs, Faza faza);

// Which timer the question shows: none when it is untimed.
std::optional<TaymerKorinishi> savolTaymeri(const ExamSavoli& savol, TaymerKorinishi tanlov);

// --- the header ----------------------------------------------------------------------------

// Green when right, red once failed, purple otherwise.
QColor fazaRangi(Faza faza);

// The progress strip: one segment per question up to 30, else one continuous bar.
struct ProgressChizigi {
    bool segmentli = true;
    QList<QColor> segmentlar;  // with segments
    qreal yashil = 0;          // continuous: the done part, of the width
    qreal joriy = 0;           // continuous: the current part, of the width
    QColor joriyRang;
};
ProgressChizigi progressChizigi(int number, int total, Faza faza);

// --- the title block -----------------------------------------------------------------------

// "UZ" for an Uzbek reading, else "EN".
QString tilBelgisi(const QString& speakLang);

struct SavolSarlavhasi {
    QString sarlavha;
    QString turkum;
    bool operator==(const SavolSarlavhasi&) const = default;
};
SavolSarlavhasi turBoyicha(const ExamSavoli& savol, const std::optional<Qadam>& qadam);

enum class PillBelgisi { tenglik, mikrofon, aylanuvchi, togri, xato, yoq };
enum class PillOhang { binafsha, asosiy, yashil, qizil };
struct HolatPilli {
    QString matn;
    PillBelgisi belgi = PillBelgisi::yoq;
    PillOhang ohang = PillOhang::binafsha;
    bool operator==(const HolatPilli&) const = default;
};
HolatPilli holatPilli(Faza faza, bool ovozli);

// --- the prompt card -----------------------------------------------------------------------

// A word of the prompt; a blank is a word of two or more underscores, with what follows them.
struct PromptSozi {
    QString matn;
    bool boshJoy = false;
    QString qoldiq;  // after a blank's underscores
    bool operator==(const PromptSozi&) const = default;
};
QList<PromptSozi> promptSozlari(const std::optional<QString>& prompt);

enum class SozRangi { toq, joriy, och };
// While the prompt is read the words are revealed with the reading: read ones dark, the next
// one purple, the rest light. Dark in every other phase.
SozRangi sozRangi(int i, int n, Faza faza, qreal oqishUlushi);

enum class BoshJoyRangi { binafsha, yashil, qizil };
BoshJoyRangi boshJoyRangi(Faza faza);

// --- the variants --------------------------------------------------------------------------

enum class VariantTuri { oddiy, tekshirilmoqda, togri, xato };
struct VariantHolati {
    bool bosiladi = false;
    bool xira = false;
    VariantTuri tur = VariantTuri::oddiy;
    bool eshitildi = false;  // the "Eshitildi" pill of a spoken answer being checked
    bool operator==(const VariantHolati&) const = default;
};
VariantHolati variantHolati(int i, Faza faza, std::optional<int> tanlangan, bool uzilgan,
                            bool ovozli);
// "A" for 0, "B" for 1, ...
QString variantHarfi(int i);
// "A: book"
QString variantYorligi(int i, const QString& matn);

// --- the bottom line -----------------------------------------------------------------------

// `notogri`: a mistake the exam goes on after; `xato`: the one that failed it.
enum class PastkiTur { yoq, togri, notogri, xato, vaqt, oyna, tanilmadi };
PastkiTur pastkiSatr(Faza faza, bool tanilmadi);
QString pastkiMatn(PastkiTur tur);

}  // namespace zumrak
