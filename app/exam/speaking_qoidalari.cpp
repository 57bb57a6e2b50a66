#include "app/exam/speaking_qoidalari.h"

#include "app/karkas/egrilar.h"
#include "app/theme/belgi_kodlari.h"
#include "app/theme/rang.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zumrak {

SpeakingHolati speakingHolati(Faza faza, bool uzilgan, bool tanilmadi) {
    SpeakingHolati h;
    h.oqishda = faza == Faza::oqish;
    h.eshitildi = faza == Faza::tekshirish || faza == Faza::togri;
    // A counted mistake looks like a failed answer; the bottom line says the exam goes on.
    h.yiqildi = yiqilishFazasimi(faza) || faza == Faza::notogri;
    h.tanilmadi = tanilmadi;
    h.gapirsaBoladi = faza == Faza::javob && !uzilgan;
    h.togri = faza == Faza::togri;
    h.yiqilishMatni = faza == Faza::vaqt   ? QStringLiteral("Vaqt tugadi")
                      : faza == Faza::oyna ? QStringLiteral("Oynadan chiqildi")
                                           : QStringLiteral("Xato");
    return h;
}

MikrofonKorinishi mikrofonKorinishi(const SpeakingHolati& h) {
    if (h.oqishda)
        return {belgi::eshitish, rang::binafshaOch, rang::ochirilganFon};
    if (h.eshitildi)
        return {belgi::togri, rang::yashil, rang::yashilOch};
    if (h.yiqildi)
        return {belgi::yopish, rang::qizil, rang::qizilOch};
    if (h.tanilmadi)
        return {belgi::qayta, rang::toqsariq, rang::toqsariqOch};
    return {belgi::mikrofon, rang::asosiy, rang::binafshaOch};
}

HolatYorligi holatYorligi(const SpeakingHolati& h) {
    if (h.oqishda)
        return {QStringLiteral("Avval eshiting"), rang::matnIkkinchi};
    if (h.eshitildi)
        return {h.togri ? QStringLiteral("To'g'ri!") : QStringLiteral("Eshitildi"),
                rang::yashilMatn};
    if (h.yiqildi)
        return {h.yiqilishMatni, rang::qizilMatn};
    if (h.tanilmadi)
        return {QStringLiteral("Tanilmadi — qayta ayting"), rang::toqsariqMatn};
    return {QStringLiteral("Gapiring…"), rang::matnIkkinchi};
}

PufakMatni pufakMatni(const SpeakingHolati& h) {
    if (h.oqishda)
        return {QStringLiteral("Eshiting…"), QStringLiteral("Ibora ovozda o'qilmoqda")};
    if (h.eshitildi)
        return {QStringLiteral("Eshitildi"), QStringLiteral("Eshitganingizni takrorlang")};
    return {QStringLiteral("Endi siz ayting"), QStringLiteral("Eshitganingizni takrorlang")};
}

HolatYorligi markazSarlavhasi(const SpeakingHolati& h) {
    if (h.oqishda)
        return {QStringLiteral("Eshiting"), rang::matn};
    if (h.eshitildi)
        return {QStringLiteral("Eshitildi"), rang::matn};
    if (h.yiqildi)
        return {h.yiqilishMatni, rang::qizil};
    if (h.tanilmadi)
        return {QStringLiteral("Qayta ayting"), rang::matn};
    return {QStringLiteral("Takrorlang"), rang::matn};
}

QString javobMatni(const SpeakingHolati& h) {
    if (h.eshitildi)
        return QStringLiteral("Eshitildi");
    if (h.yiqildi)
        return h.yiqilishMatni;
    if (h.tanilmadi)
        return QStringLiteral("Tanilmadi");
    return QStringLiteral("Gapiring…");
}

const std::array<int, 30>& toLqin() {
    static const std::array<int, 30> jadval = [] {
        std::array<int, 30> j{};
        for (int i = 0; i < 30; ++i)
            j[std::size_t(i)] =
                int(std::lround(std::abs(std::sin(1.37 * i) * std::cos(0.41 * i)) * 66 + 28));
        return j;
    }();
    return jadval;
}

QString vaqtMatni(qint64 ms) {
    // A clock set back must not print a negative time.
    const qint64 s = std::max<qint64>(0, std::llround(double(ms) / 1000));
    return QString::number(s / 60) + QLatin1Char(':') +
           QString::number(s % 60).rightJustified(2, QLatin1Char('0'));
}

int tenglikBoyi(int eng, int i) {
    return int(std::lround(eng * (std::abs(std::sin(1.9 * i)) * 0.45 + 0.55)));
}

qreal tenglikOmili(qreal t, int i) {
    const std::optional<qreal> b = egri::bosqich(t, 0.15 * (i % 5), 0.9);
    if (!b)
        return 1;
    if (*b < 0.5)
        return 0.3 + 0.7 * egri::easeInOut(2 * *b);
    return 1 - 0.7 * egri::easeInOut(2 * *b - 1);
}

QString speakingKaliti(SpeakingKorinishi k) { return QStringLiteral("speaking-") + nomi(k); }

}  // namespace zumrak
