#include "app/exam/savol_qoidalari.h"

#include "app/core/ism.h"
#include "app/theme/rang.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zumrak {

// --- the screen ------------------------------------------------------------------------------

AsosiyKorinish asosiyKorinish(ExamBosqich bosqich, bool savolBor, bool natijaBor) {
    if (bosqich == ExamBosqich::natija && natijaBor)
        return AsosiyKorinish::natija;
    if (bosqich == ExamBosqich::sanoq || !savolBor)
        return AsosiyKorinish::sanoq;
    return AsosiyKorinish::savol;
}

bool nutqXatosiKorinadimi(ExamBosqich bosqich, const std::optional<NutqXato>& xato,
                          const std::optional<AloqaXatoTuri>& uzilish) {
    return xato && !uzilish && bosqich == ExamBosqich::savol;
}

QString nutqXatoSarlavhasi(NutqXato xato) {
    switch (xato) {
    case NutqXato::mikrofonYoq: return QStringLiteral("Mikrofon yo'q");
    case NutqXato::tilPaketiYoq: return QStringLiteral("Til paketi yo'q");
    case NutqXato::variantYoq:
    case NutqXato::sozlanmadi: return QStringLiteral("Nutq sozlanmadi");
    case NutqXato::mikrofonOchirilgan: return QStringLiteral("Mikrofon o'chiq");
    case NutqXato::signalYoq: return QStringLiteral("Mikrofon jim");
    case NutqXato::dvigatelYoq:
    case NutqXato::eshitilmadi: break;
    }
    return QStringLiteral("Nutq ishlamadi");
}

QString uzilishSarlavhasi(AloqaXatoTuri turi) {
    return turi == AloqaXatoTuri::server ? QStringLiteral("Server javob bermadi")
                                         : QStringLiteral("Aloqa uzildi");
}

// --- the countdown -------------------------------------------------------------------------

QSize sanoqRasmOlchami(QSizeF oyna) {
    qreal en = std::min(oyna.width() - 608, (oyna.height() - 120) * 0.85);
    en = std::isnan(en) ? 220 : std::clamp<qreal>(en, 220, 340);
    return {int(std::lround(en)), int(std::lround(en / 0.85))};
}

QString sanoqRasmi(const QString& ism) {
    return qizmi(ism) ? QStringLiteral("assets/dizayn/qiz-exam.png")
                      : QStringLiteral("assets/dizayn/exam/bola-tayyor.png");
}

QString qadamMatni(const std::optional<Qadam>& qadam) {
    if (!qadam)
        return {};
    return QString::number(qadam->number) + QStringLiteral("-qadam · ") + qadam->topic;
}

QString salomMatni(const QString& ism) {
    return QStringLiteral("Diqqat, ") + qisqaIsm(ism) + QLatin1Char('!');
}

int salomOlchami(qreal oynaEni) { return oynaEni >= 1100 ? 54 : 44; }

QString xatoQoidasi(const Qoidalar& q) {
    return QString::number(q.maxMistakes) + QStringLiteral(" xato — yiqildi");
}

QString vaqtQoidasi(const Qoidalar& q) {
    if (q.answerSeconds < 1)
        return QStringLiteral("Vaqt chegarasiz");
    return QStringLiteral("Har savolga ") + QString::number(q.answerSeconds) +
           QStringLiteral(" s");
}

// --- zoom ----------------------------------------------------------------------------------

qreal tanaBalandligi(const ExamSavoli& savol, SpeakingKorinishi speaking) {
    if (savol.hideText) {
        switch (speaking) {
        case SpeakingKorinishi::personaj: return 480 + 94;
        case SpeakingKorinishi::markaz: return 510 + 94;
        case SpeakingKorinishi::suhbat: return 430 + 94;
        }
    }
    const qsizetype uzunlik = savol.prompt ? savol.prompt->size() : 0;
    const int qatorlar = std::max(1, int(std::ceil(qreal(uzunlik) * 21 / 856)));
    qsizetype engUzun = 0;
    for (const QString& v : savol.options)
        engUzun = std::max(engUzun, v.size());
    const qreal karta = std::max<qreal>(170, qatorlar * 50 + 92);
    return karta + (engUzun <= 30 ? 164 : 208) + 116 + 18;
}

ExamZoom examZoom(QSizeF oyna, const ExamSavoli& savol, TaymerKorinishi taymer,
                  SpeakingKorinishi speaking) {
    const qreal W = oyna.width(), H = oyna.height();
    const qreal hz = std::clamp<qreal>(H / 900, 1, 1.3);
    const bool chiziq = savolTaymeri(savol, taymer) == TaymerKorinishi::chiziq;
    const qreal b = tanaBalandligi(savol, speaking);
    const qreal z = std::min((H - hz * (chiziq ? 134 : 88) - 72) / b, (W - 60) / 920);
    return {hz, std::clamp<qreal>(z, 0.62, 1.75)};
}

// --- the timer -----------------------------------------------------------------------------

TaymerQiymati taymerQiymati(qint64 qolganMs, int answerMs, Faza faza) {
    const qint64 soniya = qolganMs <= 0 ? 0 : (qolganMs + 999) / 1000;
    TaymerQiymati t;
    t.matn = QString::number(soniya);
    t.ulush = answerMs > 0 ? std::clamp(qreal(qolganMs) / answerMs, 0.0, 1.0) : 0;
    if (faza == Faza::oqish)
        t.rang = rang::taymerOqish;
    else if (soniya <= 5)
        t.rang = rang::qizil;
    else if (soniya <= 10)
        t.rang = rang::toqsariq;
    else
        t.rang = rang::asosiy;
    return t;
}

std::optional<TaymerKorinishi> savolTaymeri(const ExamSavoli& savol, TaymerKorinishi tanlov) {
    if (savol.muddatsiz)
        return std::nullopt;
    return tanlov;
}

// --- the header ----------------------------------------------------------------------------

QColor fazaRangi(Faza faza) {
    if (faza == Faza::togri)
        return rang::yashil;
    if (faza == Faza::notogri || yiqilishFazasimi(faza))
        return rang::qizil;
    return rang::asosiy;
}

ProgressChizigi progressChizigi(int number, int total, Faza faza) {
    ProgressChizigi p;
    p.joriyRang = fazaRangi(faza);
    if (total <= 30) {
        p.segmentli = true;
        for (int i = 1; i <= total; ++i)
            p.segmentlar.append(i < number ? rang::yashil
                                : i == number ? p.joriyRang
                                              : rang::kulrangIz);
        return p;
    }
    p.segmentli = false;
    p.yashil = std::clamp(qreal(number - 1) / total, 0.0, 1.0);
    p.joriy = std::min(std::max(1.0 / total, 0.012), 1 - p.yashil);
    return p;
}

// --- the title block -----------------------------------------------------------------------

QString tilBelgisi(const QString& speakLang) {
    return speakLang.startsWith(QLatin1String("uz")) ? QStringLiteral("UZ")
                                                     : QStringLiteral("EN");
}

SavolSarlavhasi turBoyicha(const ExamSavoli& savol, const std::optional<Qadam>& qadam) {
    SavolSarlavhasi s;
    switch (savol.type) {
    case SavolTuri::boshJoy:
        s = {QStringLiteral("Bo'sh joyni to'ldiring"), QStringLiteral("Grammatika")};
        break;
    case SavolTuri::tarjima:
        s = {tilBelgisi(savol.speakLang) == u"UZ" ? QStringLiteral("Inglizchasini tanlang")
                                                   : QStringLiteral("O'zbekchasini tanlang"),
             QStringLiteral("Tarjima")};
        break;
    case SavolTuri::sozKartochka:
        s = {QStringLiteral("Inglizchasini tanlang"), QStringLiteral("Lug'at")};
        break;
    case SavolTuri::ayting:
        s = {QStringLiteral("Eshiting va takrorlang"),
             qadam && qadam->type == QadamTuri::shadowing ? QStringLiteral("Shadowing")
                                                          : QStringLiteral("Speaking")};
        break;
    }
    if (savol.shart) {
        const QString shart = savol.shart->trimmed();
        if (!shart.isEmpty())
            s.sarlavha = shart;
    }
    return s;
}

HolatPilli holatPilli(Faza faza, bool ovozli) {
    switch (faza) {
    case Faza::oqish: return {QStringLiteral("Tinglang"), PillBelgisi::tenglik, PillOhang::binafsha};
    case Faza::javob:
        return ovozli ? HolatPilli{QStringLiteral("Takrorlang"), PillBelgisi::mikrofon,
                                   PillOhang::asosiy}
                      : HolatPilli{QStringLiteral("Variantni bosing"), PillBelgisi::yoq,
                                   PillOhang::asosiy};
    case Faza::tekshirish:
        return {QStringLiteral("Tekshirilmoqda"), PillBelgisi::aylanuvchi, PillOhang::binafsha};
    case Faza::togri: return {QStringLiteral("To'g'ri"), PillBelgisi::togri, PillOhang::yashil};
    // A mistake the attempt survives: wrong, but the exam is not over.
    case Faza::notogri: return {QStringLiteral("Xato"), PillBelgisi::xato, PillOhang::qizil};
    case Faza::xato:
    case Faza::vaqt:
    case Faza::oyna: break;
    }
    return {QStringLiteral("Exam tugadi"), PillBelgisi::xato, PillOhang::qizil};
}

// --- the prompt card -----------------------------------------------------------------------

QList<PromptSozi> promptSozlari(const std::optional<QString>& prompt) {
    static const QRegularExpression boshliq(QStringLiteral("\\s+"));
    static const QRegularExpression boshJoy(QStringLiteral("^_{2,}(.*)$"));
    QList<PromptSozi> sozlar;
    if (!prompt)
        return sozlar;
    for (const QString& s : prompt->trimmed().split(boshliq, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = boshJoy.match(s);
        if (m.hasMatch())
            sozlar.append({s, true, m.captured(1)});
        else
            sozlar.append({s, false, {}});
    }
    return sozlar;
}

SozRangi sozRangi(int i, int n, Faza faza, qreal oqishUlushi) {
    if (faza != Faza::oqish)
        return SozRangi::toq;
    const int oqilgan = int(std::floor(std::clamp(oqishUlushi, 0.0, 1.0) * n));
    if (i < oqilgan)
        return SozRangi::toq;
    return i == oqilgan ? SozRangi::joriy : SozRangi::och;
}

BoshJoyRangi boshJoyRangi(Faza faza) {
    if (faza == Faza::togri)
        return BoshJoyRangi::yashil;
    if (faza == Faza::xato || faza == Faza::notogri)
        return BoshJoyRangi::qizil;
    return BoshJoyRangi::binafsha;
}

// --- the variants --------------------------------------------------------------------------

VariantHolati variantHolati(int i, Faza faza, std::optional<int> tanlangan, bool uzilgan,
                            bool ovozli) {
    VariantHolati h;
    const bool tanlangani = tanlangan == i;
    h.bosiladi = faza == Faza::javob && !uzilgan;
    if (faza == Faza::oqish)
        h.xira = true;
    else if (faza != Faza::javob)
        h.xira = !tanlangani;
    if (tanlangani) {
        if (faza == Faza::tekshirish) {
            h.tur = VariantTuri::tekshirilmoqda;
            h.eshitildi = ovozli;
        } else if (faza == Faza::togri) {
            h.tur = VariantTuri::togri;
        } else if (faza == Faza::xato || faza == Faza::notogri) {
            h.tur = VariantTuri::xato;
        }
    }
    return h;
}

QString variantHarfi(int i) {
    QString h;
    // Past "Z" the letters go on as a spreadsheet's columns do; no exam has that many.
    do {
        h.prepend(QChar(u'A' + i % 26));
        i = i / 26 - 1;
    } while (i >= 0);
    return h;
}

QString variantYorligi(int i, const QString& matn) {
    return variantHarfi(i) + QStringLiteral(": ") + matn;
}

// --- the bottom line -----------------------------------------------------------------------

PastkiTur pastkiSatr(Faza faza, bool tanilmadi) {
    switch (faza) {
    case Faza::togri: return PastkiTur::togri;
    case Faza::notogri: return PastkiTur::notogri;
    case Faza::xato: return PastkiTur::xato;
    case Faza::vaqt: return PastkiTur::vaqt;
    case Faza::oyna: return PastkiTur::oyna;
    default: break;
    }
    return tanilmadi ? PastkiTur::tanilmadi : PastkiTur::yoq;
}

QString pastkiMatn(PastkiTur tur) {
    switch (tur) {
    case PastkiTur::togri: return QStringLiteral("To'g'ri!");
    case PastkiTur::notogri: return QStringLiteral("Xato — exam davom etadi");
    case PastkiTur::xato: return QStringLiteral("Xato");
    case PastkiTur::vaqt: return QStringLiteral("Vaqt tugadi");
    case PastkiTur::oyna: return QStringLiteral("Oynadan chiqildi");
    case PastkiTur::tanilmadi: return QStringLiteral("Tanilmadi — qayta ayting");
    case PastkiTur::yoq: break;
    }
    return {};
}

}  // namespace zumrak
