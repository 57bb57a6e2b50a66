// The exam screens' rules as tables: zoom, timer, progress, prompt words, variants, speaking
// states, result arrangement and texts, confetti.

#include "app/exam/exam_boshqaruvi.h"
#include "app/exam/natija_qoidalari.h"
#include "app/exam/savol_qoidalari.h"
#include "app/exam/speaking_qoidalari.h"
#include "app/theme/belgi_kodlari.h"
#include "app/theme/rang.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zumrak {
namespace {

ExamSavoli tanlov(int promptUzunligi = 20, int variantUzunligi = 8) {
    ExamSavoli s;
    s.prompt = QString(promptUzunligi, QLatin1Char('a'));
    s.options = {QString(variantUzunligi, QLatin1Char('b')), QStringLiteral("c")};
    s.answerMs = 20000;
    return s;
}

ExamSavoli nutq() {
    ExamSavoli s = tanlov();
    s.hideText = true;
    return s;
}

TEST(ExamZoom, Jadval) {
    ExamSavoli muddatsiz = tanlov();
    muddatsiz.muddatsiz = true;
    struct Hol {
        const char* nom;
        QSizeF oyna;
        ExamSavoli savol;
        TaymerKorinishi taymer;
        SpeakingKorinishi speaking;
        qreal hz, z;
    };
    const Hol hollar[] = {
        // b = 170 + 164 + 116 + 18 = 468 for a one-line prompt and short variants.
        {"1280x720", {1280, 720}, tanlov(), TaymerKorinishi::halqa, SpeakingKorinishi::personaj,
         1, (720 - 88 - 72) / 468.0},
        {"bar timer reserves its band", {1280, 720}, tanlov(), TaymerKorinishi::chiziq,
         SpeakingKorinishi::personaj, 1, (720 - 134 - 72) / 468.0},
        {"untimed: no bar, no band", {1280, 720}, muddatsiz, TaymerKorinishi::chiziq,
         SpeakingKorinishi::personaj, 1, (720 - 88 - 72) / 468.0},
        {"1920x1080 clamps at 1.75", {1920, 1080}, tanlov(), TaymerKorinishi::halqa,
         SpeakingKorinishi::personaj, 1.2, 1.75},
        // 100 characters: ceil(2100 / 856) = 3 lines, 242; long variants 208.
        {"long prompt and variants", {1920, 1080}, tanlov(100, 31), TaymerKorinishi::halqa,
         SpeakingKorinishi::personaj, 1.2, (1080 - 1.2 * 88 - 72) / (242 + 208 + 116 + 18.0)},
        {"30-character variants are short", {1280, 720}, tanlov(20, 30), TaymerKorinishi::halqa,
         SpeakingKorinishi::personaj, 1, (720 - 88 - 72) / 468.0},
        {"personaj", {1280, 720}, nutq(), TaymerKorinishi::halqa, SpeakingKorinishi::personaj, 1,
         (720 - 88 - 72) / 574.0},
        {"markaz", {1280, 720}, nutq(), TaymerKorinishi::halqa, SpeakingKorinishi::markaz, 1,
         (720 - 88 - 72) / 604.0},
        {"suhbat", {1920, 1080}, nutq(), TaymerKorinishi::halqa, SpeakingKorinishi::suhbat, 1.2,
         (1080 - 1.2 * 88 - 72) / 524.0},
        {"narrow: the width decides", {800, 600}, tanlov(), TaymerKorinishi::halqa,
         SpeakingKorinishi::personaj, 1, (800 - 60) / 920.0},
        {"tiny clamps at 0.62", {400, 300}, tanlov(), TaymerKorinishi::halqa,
         SpeakingKorinishi::personaj, 1, 0.62},
        {"tall header clamps at 1.3", {2560, 1440}, tanlov(), TaymerKorinishi::halqa,
         SpeakingKorinishi::personaj, 1.3, 1.75},
    };
    for (const Hol& h : hollar) {
        const ExamZoom z = examZoom(h.oyna, h.savol, h.taymer, h.speaking);
        EXPECT_NEAR(z.hz, h.hz, 1e-9) << h.nom;
        EXPECT_NEAR(z.z, h.z, 1e-9) << h.nom;
    }
    // A prompt that is missing counts as one line.
    ExamSavoli bosh = tanlov();
    bosh.prompt.reset();
    EXPECT_EQ(tanaBalandligi(bosh, SpeakingKorinishi::personaj), 468);
}

TEST(TaymerQiymati, RangSoniyaVaUlush) {
    struct Hol {
        qint64 ms;
        Faza faza;
        QColor rang;
        const char* matn;
    };
    const Hol hollar[] = {
        {4000, Faza::javob, rang::qizil, "4"},      {5000, Faza::javob, rang::qizil, "5"},
        {5001, Faza::javob, rang::toqsariq, "6"},   {10000, Faza::javob, rang::toqsariq, "10"},
        {10001, Faza::javob, rang::asosiy, "11"},   {11000, Faza::javob, rang::asosiy, "11"},
        {0, Faza::vaqt, rang::qizil, "0"},          {20000, Faza::oqish, rang::taymerOqish, "20"},
        {3000, Faza::oqish, rang::taymerOqish, "3"}, {-200, Faza::javob, rang::qizil, "0"},
    };
    for (const Hol& h : hollar) {
        const TaymerQiymati t = taymerQiymati(h.ms, 20000, h.faza);
        EXPECT_EQ(t.rang, h.rang) << h.ms;
        EXPECT_EQ(t.matn, QString::fromUtf8(h.matn)) << h.ms;
    }
    EXPECT_DOUBLE_EQ(taymerQiymati(5000, 20000, Faza::javob).ulush, 0.25);
    EXPECT_DOUBLE_EQ(taymerQiymati(5000, 0, Faza::javob).ulush, 0);
}

TEST(ProgressChizigi, OttizgachaSegmentlarUndanKeyinChiziq) {
    const ProgressChizigi p30 = progressChizigi(3, 30, Faza::javob);
    ASSERT_TRUE(p30.segmentli);
    ASSERT_EQ(p30.segmentlar.size(), 30);
    EXPECT_EQ(p30.segmentlar[0], rang::yashil);
    EXPECT_EQ(p30.segmentlar[1], rang::yashil);
    EXPECT_EQ(p30.segmentlar[2], rang::asosiy);
    EXPECT_EQ(p30.segmentlar[3], rang::kulrangIz);
    EXPECT_EQ(progressChizigi(3, 30, Faza::togri).segmentlar[2], rang::yashil);
    for (Faza f : {Faza::notogri, Faza::xato, Faza::vaqt, Faza::oyna})
        EXPECT_EQ(progressChizigi(3, 30, f).segmentlar[2], rang::qizil);

    const ProgressChizigi p31 = progressChizigi(11, 31, Faza::vaqt);
    ASSERT_FALSE(p31.segmentli);
    EXPECT_NEAR(p31.yashil, 10 / 31.0, 1e-12);
    EXPECT_NEAR(p31.joriy, 1 / 31.0, 1e-12);
    EXPECT_EQ(p31.joriyRang, rang::qizil);
    // The current part never shrinks below 1.2 % of the width.
    EXPECT_NEAR(progressChizigi(50, 200, Faza::javob).joriy, 0.012, 1e-12);
}

TEST(PromptSozlari, BoshJoylarVaOchilish) {
    struct Hol {
        QString prompt;
        QList<PromptSozi> sozlar;
    };
    const Hol hollar[] = {
        {QStringLiteral("  I ___ a\tstudent "),
         {{"I", false, {}}, {"___", true, {}}, {"a", false, {}}, {"student", false, {}}}},
        {QStringLiteral("She __. Then"), {{"She", false, {}}, {"__.", true, "."}, {"Then", false, {}}}},
        {QStringLiteral("a _ b"), {{"a", false, {}}, {"_", false, {}}, {"b", false, {}}}},
        {QStringLiteral("word__ ____?!"), {{"word__", false, {}}, {"____?!", true, "?!"}}},
        {QStringLiteral("   "), {}},
    };
    for (const Hol& h : hollar)
        EXPECT_EQ(promptSozlari(h.prompt), h.sozlar) << h.prompt.toStdString();
    EXPECT_TRUE(promptSozlari(std::nullopt).isEmpty());

    // Reading: floor(p × n) words dark, the next purple, the rest light.
    const SozRangi kutilgan[] = {SozRangi::toq, SozRangi::toq, SozRangi::joriy, SozRangi::och};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sozRangi(i, 4, Faza::oqish, 0.6), kutilgan[i]) << i;
    EXPECT_EQ(sozRangi(0, 4, Faza::oqish, 0), SozRangi::joriy);
    EXPECT_EQ(sozRangi(3, 4, Faza::oqish, 1), SozRangi::toq);
    EXPECT_EQ(sozRangi(3, 4, Faza::javob, 0), SozRangi::toq);

    EXPECT_EQ(boshJoyRangi(Faza::togri), BoshJoyRangi::yashil);
    EXPECT_EQ(boshJoyRangi(Faza::xato), BoshJoyRangi::qizil);
    EXPECT_EQ(boshJoyRangi(Faza::tekshirish), BoshJoyRangi::binafsha);
}

TEST(SavolSarlavhasi, TurVaShart) {
    ExamSavoli s = tanlov();
    const std::optional<Qadam> shadowing = Qadam{2, QadamTuri::shadowing, {}, 5};
    struct Hol {
        SavolTuri tur;
        QString til;
        std::optional<Qadam> qadam;
        const char* sarlavha;
        const char* turkum;
    };
    const Hol hollar[] = {
        {SavolTuri::boshJoy, "en-US", {}, "Bo'sh joyni to'ldiring", "Grammatika"},
        {SavolTuri::tarjima, "uz-UZ", {}, "Inglizchasini tanlang", "Tarjima"},
        {SavolTuri::tarjima, "en-US", {}, "O'zbekchasini tanlang", "Tarjima"},
        {SavolTuri::sozKartochka, "en-US", {}, "Inglizchasini tanlang", "Lug'at"},
        {SavolTuri::ayting, "en-US", shadowing, "Eshiting va takrorlang", "Shadowing"},
        {SavolTuri::ayting, "en-US", {}, "Eshiting va takrorlang", "Speaking"},
    };
    for (const Hol& h : hollar) {
        s.type = h.tur;
        s.speakLang = h.til;
        const SavolSarlavhasi r = turBoyicha(s, h.qadam);
        EXPECT_EQ(r.sarlavha, QString::fromUtf8(h.sarlavha)) << h.turkum;
        EXPECT_EQ(r.turkum, QString::fromUtf8(h.turkum));
    }
    s.type = SavolTuri::boshJoy;
    s.shart = QStringLiteral("  Mos so'zni tanlang ");
    EXPECT_EQ(turBoyicha(s, {}).sarlavha, QStringLiteral("Mos so'zni tanlang"));
    s.shart = QStringLiteral("   ");
    EXPECT_EQ(turBoyicha(s, {}).sarlavha, QStringLiteral("Bo'sh joyni to'ldiring"));

    EXPECT_EQ(tilBelgisi(QStringLiteral("uz")), QStringLiteral("UZ"));
    EXPECT_EQ(tilBelgisi(QStringLiteral("ru-RU")), QStringLiteral("EN"));

    EXPECT_EQ(holatPilli(Faza::javob, true).matn, QStringLiteral("Takrorlang"));
    EXPECT_EQ(holatPilli(Faza::javob, false).matn, QStringLiteral("Variantni bosing"));
    EXPECT_EQ(holatPilli(Faza::oqish, false).belgi, PillBelgisi::tenglik);
    EXPECT_EQ(holatPilli(Faza::tekshirish, false).belgi, PillBelgisi::aylanuvchi);
    EXPECT_EQ(holatPilli(Faza::togri, false).matn, QStringLiteral("To'g'ri"));
    for (Faza f : {Faza::xato, Faza::vaqt, Faza::oyna})
        EXPECT_EQ(holatPilli(f, false).matn, QStringLiteral("Exam tugadi"));
    // A mistake the exam goes on after says it was wrong, never that the exam is over.
    EXPECT_EQ(holatPilli(Faza::notogri, false),
              (HolatPilli{QStringLiteral("Xato"), PillBelgisi::xato, PillOhang::qizil}));
}

TEST(VariantHolati, FazalarBoyicha) {
    struct Hol {
        Faza faza;
        std::optional<int> tanlangan;
        bool uzilgan;
        VariantHolati tanlangani;  // variant 1
        VariantHolati boshqasi;    // variant 0
    };
    using T = VariantTuri;
    const Hol hollar[] = {
        {Faza::oqish, {}, false, {false, true, T::oddiy, false}, {false, true, T::oddiy, false}},
        {Faza::javob, {}, false, {true, false, T::oddiy, false}, {true, false, T::oddiy, false}},
        {Faza::javob, {}, true, {false, false, T::oddiy, false}, {false, false, T::oddiy, false}},
        {Faza::tekshirish, 1, false, {false, false, T::tekshirilmoqda, false},
         {false, true, T::oddiy, false}},
        {Faza::togri, 1, false, {false, false, T::togri, false}, {false, true, T::oddiy, false}},
        {Faza::xato, 1, false, {false, false, T::xato, false}, {false, true, T::oddiy, false}},
        {Faza::notogri, 1, false, {false, false, T::xato, false}, {false, true, T::oddiy, false}},
        {Faza::vaqt, {}, false, {false, true, T::oddiy, false}, {false, true, T::oddiy, false}},
        {Faza::oyna, 1, false, {false, false, T::oddiy, false}, {false, true, T::oddiy, false}},
    };
    for (const Hol& h : hollar) {
        EXPECT_EQ(variantHolati(1, h.faza, h.tanlangan, h.uzilgan, false), h.tanlangani)
            << int(h.faza);
        EXPECT_EQ(variantHolati(0, h.faza, h.tanlangan, h.uzilgan, false), h.boshqasi)
            << int(h.faza);
    }
    EXPECT_TRUE(variantHolati(1, Faza::tekshirish, 1, false, true).eshitildi);
    EXPECT_EQ(variantYorligi(0, QStringLiteral("book")), QStringLiteral("A: book"));
    EXPECT_EQ(variantHarfi(3), QStringLiteral("D"));
}

TEST(PastkiSatr, FazaVaTanilmadi) {
    EXPECT_EQ(pastkiSatr(Faza::togri, false), PastkiTur::togri);
    EXPECT_EQ(pastkiSatr(Faza::xato, true), PastkiTur::xato);
    EXPECT_EQ(pastkiSatr(Faza::notogri, false), PastkiTur::notogri);
    EXPECT_EQ(pastkiMatn(PastkiTur::notogri), QStringLiteral("Xato — exam davom etadi"));
    EXPECT_EQ(boshJoyRangi(Faza::notogri), BoshJoyRangi::qizil);
    EXPECT_EQ(pastkiSatr(Faza::vaqt, false), PastkiTur::vaqt);
    EXPECT_EQ(pastkiSatr(Faza::oyna, false), PastkiTur::oyna);
    EXPECT_EQ(pastkiSatr(Faza::javob, true), PastkiTur::tanilmadi);
    EXPECT_EQ(pastkiSatr(Faza::javob, false), PastkiTur::yoq);
    EXPECT_EQ(pastkiMatn(PastkiTur::tanilmadi), QStringLiteral("Tanilmadi — qayta ayting"));
}

TEST(EkranQoidalari, AsosiyKorinishVaUstQatlamlar) {
    using B = ExamBosqich;
    EXPECT_EQ(asosiyKorinish(B::natija, true, true), AsosiyKorinish::natija);
    EXPECT_EQ(asosiyKorinish(B::natija, true, false), AsosiyKorinish::savol);
    EXPECT_EQ(asosiyKorinish(B::sanoq, true, false), AsosiyKorinish::sanoq);
    EXPECT_EQ(asosiyKorinish(B::savol, false, false), AsosiyKorinish::sanoq);
    EXPECT_EQ(asosiyKorinish(B::yopildi, true, false), AsosiyKorinish::savol);

    EXPECT_TRUE(nutqXatosiKorinadimi(B::savol, NutqXato::mikrofonYoq, std::nullopt));
    EXPECT_FALSE(nutqXatosiKorinadimi(B::savol, NutqXato::mikrofonYoq, AloqaXatoTuri::oflayn));
    EXPECT_FALSE(nutqXatosiKorinadimi(B::yopildi, NutqXato::mikrofonYoq, std::nullopt));
    EXPECT_FALSE(nutqXatosiKorinadimi(B::savol, std::nullopt, std::nullopt));

    const std::pair<NutqXato, const char*> sarlavhalar[] = {
        {NutqXato::mikrofonYoq, "Mikrofon yo'q"},      {NutqXato::tilPaketiYoq, "Til paketi yo'q"},
        {NutqXato::variantYoq, "Nutq sozlanmadi"},     {NutqXato::sozlanmadi, "Nutq sozlanmadi"},
        {NutqXato::mikrofonOchirilgan, "Mikrofon o'chiq"}, {NutqXato::signalYoq, "Mikrofon jim"},
        {NutqXato::dvigatelYoq, "Nutq ishlamadi"},     {NutqXato::eshitilmadi, "Nutq ishlamadi"},
    };
    for (const auto& [x, s] : sarlavhalar)
        EXPECT_EQ(nutqXatoSarlavhasi(x), QString::fromUtf8(s));
    EXPECT_EQ(uzilishSarlavhasi(AloqaXatoTuri::server), QStringLiteral("Server javob bermadi"));
    EXPECT_EQ(uzilishSarlavhasi(AloqaXatoTuri::oflayn), QStringLiteral("Aloqa uzildi"));

    ExamSavoli s = tanlov();
    s.number = 7;
    ExamUrinishi u;
    u.answeredCount = 4;
    EXPECT_EQ(davomRaqami(s, Faza::javob, u), 7);
    EXPECT_EQ(davomRaqami(s, Faza::tekshirish, u), 7);
    // A question already counted is not the one to continue from.
    EXPECT_EQ(davomRaqami(s, Faza::togri, u), 8);
    EXPECT_EQ(davomRaqami(s, Faza::notogri, u), 8);
    EXPECT_EQ(davomRaqami(std::nullopt, Faza::oqish, u), 5);
    EXPECT_EQ(davomRaqami(std::nullopt, Faza::oqish, std::nullopt), 1);
}

TEST(SanoqQoidalari, RasmVaMatnlar) {
    EXPECT_EQ(sanoqRasmOlchami({1280, 720}), QSize(340, 400));
    EXPECT_EQ(sanoqRasmOlchami({900, 600}), QSize(292, 344));  // W − 608
    EXPECT_EQ(sanoqRasmOlchami({800, 600}), QSize(220, 259));
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    EXPECT_EQ(sanoqRasmOlchami({nan, nan}), QSize(220, 259));
    EXPECT_EQ(sanoqRasmi(QStringLiteral("Rahimova Zulfiya")),
              QStringLiteral("assets/dizayn/qiz-exam.png"));
    EXPECT_EQ(sanoqRasmi(QStringLiteral("Rahimov Jasur")),
              QStringLiteral("assets/dizayn/exam/bola-tayyor.png"));
    EXPECT_EQ(salomMatni(QStringLiteral("Karimov Alisher")), QStringLiteral("Diqqat, Alisher!"));
    EXPECT_EQ(salomOlchami(1100), 54);
    EXPECT_EQ(salomOlchami(1099), 44);
    EXPECT_EQ(xatoQoidasi({3, 20}), QStringLiteral("3 xato — yiqildi"));
    EXPECT_EQ(vaqtQoidasi({1, 15}), QStringLiteral("Har savolga 15 s"));
    EXPECT_EQ(vaqtQoidasi({1, 0}), QStringLiteral("Vaqt chegarasiz"));
    EXPECT_EQ(qadamMatni(Qadam{3, QadamTuri::lugat, QStringLiteral("Food"), 10}),
              QStringLiteral("3-qadam · Food"));
    EXPECT_EQ(qadamMatni(std::nullopt), QString());
}

TEST(SpeakingHolati, MikrofonVaYorliq) {
    struct Hol {
        Faza faza;
        bool uzilgan, tanilmadi;
        char32_t belgi;
        QColor fon;
        const char* yorliq;
        bool jonli;
    };
    const Hol hollar[] = {
        {Faza::oqish, false, false, belgi::eshitish, rang::binafshaOch, "Avval eshiting", false},
        {Faza::javob, false, false, belgi::mikrofon, rang::asosiy, "Gapiring…", true},
        {Faza::javob, false, true, belgi::qayta, rang::toqsariq, "Tanilmadi — qayta ayting", false},
        {Faza::javob, true, false, belgi::mikrofon, rang::asosiy, "Gapiring…", false},
        {Faza::tekshirish, false, false, belgi::togri, rang::yashil, "Eshitildi", false},
        {Faza::togri, false, false, belgi::togri, rang::yashil, "To'g'ri!", false},
        {Faza::xato, false, false, belgi::yopish, rang::qizil, "Xato", false},
        {Faza::notogri, false, false, belgi::yopish, rang::qizil, "Xato", false},
        {Faza::vaqt, false, false, belgi::yopish, rang::qizil, "Vaqt tugadi", false},
        {Faza::oyna, false, false, belgi::yopish, rang::qizil, "Oynadan chiqildi", false},
    };
    for (const Hol& h : hollar) {
        const SpeakingHolati s = speakingHolati(h.faza, h.uzilgan, h.tanilmadi);
        const MikrofonKorinishi m = mikrofonKorinishi(s);
        EXPECT_EQ(m.belgi, h.belgi) << h.yorliq;
        EXPECT_EQ(m.fon, h.fon) << h.yorliq;
        EXPECT_EQ(holatYorligi(s).matn, QString::fromUtf8(h.yorliq));
        EXPECT_EQ(jonlimi(s), h.jonli) << h.yorliq;
    }
    EXPECT_EQ(mikrofonKorinishi(speakingHolati(Faza::oqish, false, false)).nur,
              rang::ochirilganFon);
    EXPECT_EQ(markazSarlavhasi(speakingHolati(Faza::javob, false, true)).matn,
              QStringLiteral("Qayta ayting"));
    EXPECT_EQ(javobMatni(speakingHolati(Faza::javob, false, true)), QStringLiteral("Tanilmadi"));
    EXPECT_EQ(pufakMatni(speakingHolati(Faza::oqish, false, false)).sarlavha,
              QStringLiteral("Eshiting…"));
}

TEST(ToLqin, JadvalVaVaqtMatni) {
    const int kutilgan[30] = {28, 87, 46, 46, 31, 44, 76, 38, 93, 41, 62, 36, 37, 61, 46,
                              93, 33, 77, 42, 31, 45, 50, 86, 34, 88, 42, 47, 31, 47, 74};
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(toLqin()[std::size_t(i)], kutilgan[i]) << i;

    const std::pair<qint64, const char*> vaqtlar[] = {
        {75000, "1:15"}, {0, "0:00"}, {4200, "0:04"}, {59499, "0:59"},
        {59500, "1:00"}, {605000, "10:05"}, {-3000, "0:00"}};
    for (const auto& [ms, m] : vaqtlar)
        EXPECT_EQ(vaqtMatni(ms), QString::fromUtf8(m)) << ms;

    // Equaliser bars: base heights, and the factor's halves.
    EXPECT_EQ(tenglikBoyi(44, 0), 24);
    EXPECT_DOUBLE_EQ(tenglikOmili(0, 0), 0.3);
    EXPECT_DOUBLE_EQ(tenglikOmili(0.45, 0), 1.0);
    EXPECT_DOUBLE_EQ(tenglikOmili(0.1, 1), 1.0);  // before its offset of 0.15 s
}

TEST(NatijaJoylashuvi, ZoomVaTartib) {
    struct Hol {
        QSizeF oyna;
        qreal r;
        bool ustma;
        qreal chap, ong;
    };
    const qreal r720 = 680 / 700.0;
    const Hol hollar[] = {
        {{1280, 720}, r720, false, 420 + (860 - 500 * r720) / 2, 500 * r720 + (860 - 500 * r720) / 2},
        {{1920, 1080}, 1.3, false, 845, 1075},
        {{900, 800}, 0.825, false, 420 + 33.75, 412.5 + 33.75},
        {{700, 700}, 0.7, true, 700, 700},
        {{2000, 500}, 0.7, false, 420 + (2000 - 770) / 2.0, 350 + (2000 - 770) / 2.0},
    };
    for (const Hol& h : hollar) {
        const NatijaJoylashuvi j = natijaJoylashuvi(h.oyna);
        EXPECT_NEAR(j.r, h.r, 1e-9) << h.oyna.width();
        EXPECT_EQ(j.ustma, h.ustma) << h.oyna.width();
        EXPECT_NEAR(j.chapEn, h.chap, 1e-9) << h.oyna.width();
        EXPECT_NEAR(j.ongEn, h.ong, 1e-9) << h.oyna.width();
    }
}

TEST(NatijaMatnlari, SababTugmalarQatorlar) {
    ExamNatijasi n;
    n.otdi = false;
    const std::pair<std::optional<QString>, const char*> sabablar[] = {
        {QStringLiteral("vaqt"), "Vaqt tugadi"},
        {QStringLiteral("oyna"), "Oynadan chiqildi"},
        {QStringLiteral("xato"), "Xato javob"},
        {QStringLiteral("boshqa"), "Xato javob"},
        {std::nullopt, "Xato javob"}};
    for (const auto& [sabab, sarlavha] : sabablar) {
        n.reason = sabab;
        EXPECT_EQ(natijaSarlavhasi(n), QString::fromUtf8(sarlavha));
    }
    n.retakeNeedsTest = false;
    EXPECT_EQ(malumotQatorlari(n),
              (QList<MalumotQatori>{{"assets/dizayn/img/kalendar.png", "Qayta — ertadan"}}));
    n.retakeNeedsTest = true;
    EXPECT_EQ(malumotQatorlari(n).size(), 2);
    EXPECT_EQ(asosiyTugmaMatni(n), QStringLiteral("Ro'yxatga"));
    EXPECT_EQ(qaytishMatni(n, 12000), QStringLiteral("Ro'yxat · 12 s"));
    EXPECT_EQ(qaytishMatni(n, 11001), QStringLiteral("Ro'yxat · 12 s"));
    EXPECT_EQ(qaytishMatni(n, 0), QStringLiteral("Ro'yxat · 0 s"));
    EXPECT_DOUBLE_EQ(qaytishUlushi(3000), 0.25);

    ExamNatijasi o;
    o.otdi = true;
    EXPECT_EQ(natijaSarlavhasi(o), QStringLiteral("Barakalla!"));
    EXPECT_EQ(malumotQatorlari(o).first().matn, QStringLiteral("Exam tasdiqladi"));
    o.next = KeyingiQadam{4, QStringLiteral("SPEAKING"), QStringLiteral("Travel")};
    EXPECT_EQ(asosiyTugmaMatni(o), QStringLiteral("4-qadamga o'tish"));
    EXPECT_EQ(qaytishMatni(o, 5000), QStringLiteral("Tasdiq oynasi · 5 s"));
    EXPECT_EQ(keyingiMatni(*o.next), QStringLiteral("4-qadam · Travel"));
    EXPECT_EQ(keyingiRasmi(*o.next), QStringLiteral("assets/dizayn/img/speaking.png"));
    EXPECT_EQ(keyingiRasmi({4, QStringLiteral("NOMA'LUM"), {}}),
              QStringLiteral("assets/dizayn/img/exam-talab.png"));

    EXPECT_EQ(natijaRasmi(true, QStringLiteral("Rahimova Zulfiya")),
              QStringLiteral("assets/dizayn/qiz-tabrik.png"));
    EXPECT_EQ(natijaRasmi(false, QStringLiteral("Rahimov Jasur")),
              QStringLiteral("assets/dizayn/char-tanbeh.png"));
    EXPECT_EQ(natijaRasmQutisi({845, 1080}), QSizeF(845 * 0.86, 640));
}

TEST(Konfetti, BirXilUrugBirXilBolaklar) {
    const qint64 urug = 1765774800123;
    const QList<KonfettiBolagi> b = konfetti(urug);
    ASSERT_EQ(b.size(), 44);
    // Worked by hand from the generator for this seed.
    EXPECT_NEAR(b[0].chap, 0.0986122526687627, 1e-9);
    EXPECT_EQ(b[0].en, 11);
    EXPECT_EQ(b[0].boyi, 14);
    EXPECT_NEAR(b[0].dav, 4.0218499202382985, 1e-9);
    EXPECT_NEAR(b[0].kech, 0.11580472253998961, 1e-9);
    EXPECT_NEAR(b[1].chap, 58.88574773393839, 1e-9);
    EXPECT_EQ(b[1].en, 14);
    EXPECT_EQ(b[1].boyi, 16);

    EXPECT_EQ(konfetti(urug), b);
    EXPECT_NE(konfetti(urug + 1), b);
    for (const KonfettiBolagi& k : b) {
        EXPECT_GE(k.chap, 0);
        EXPECT_LT(k.chap, 100);
        EXPECT_TRUE(k.en >= 8 && k.en <= 14);
        EXPECT_TRUE(k.boyi >= 12 && k.boyi <= 20);
        EXPECT_TRUE(k.dav >= 2.6 && k.dav <= 4.4);
        EXPECT_TRUE(k.kech >= 0 && k.kech <= 0.9);
    }

    // It falls from above the view to below the window, turning twice, coloured in turn.
    const QSizeF korinish(1000, 700);
    const KonfettiHolati boshi = konfettiHolati(b[0], 0, 0, korinish, 700);
    EXPECT_DOUBLE_EQ(boshi.quti.top(), -60);
    EXPECT_DOUBLE_EQ(boshi.quti.left(), 1.0);  // 0.0986 % rounded to one decimal: 0.1 %
    const KonfettiHolati oxiri = konfettiHolati(b[0], 0, 10, korinish, 700);
    EXPECT_DOUBLE_EQ(oxiri.quti.top(), 1.15 * 700);
    EXPECT_NEAR(oxiri.burchak, 4 * M_PI, 1e-12);
    EXPECT_EQ(konfettiHolati(b[1], 1, 0, korinish, 700).rang, rang::toqsariq);
    EXPECT_EQ(konfettiHolati(b[4], 4, 0, korinish, 700).rang, rang::konfettiOch);
    EXPECT_LE(konfettiTugashi(b), 0.9 + 4.4);
}

}  // namespace
}  // namespace zumrak
