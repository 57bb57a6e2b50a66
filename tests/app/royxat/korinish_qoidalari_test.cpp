// The list views' rules as tables: columns, row buttons, chips, grids, the confirmation's
// layout and modes, queue nodes, rule cards, highlighting and the keys that go to the search.
#include "app/royxat/korinish_qoidalari.h"
#include "app/theme/belgi_kodlari.h"
#include "app/theme/rang.h"

#include <gtest/gtest.h>

#include <numeric>

namespace zumrak {
namespace {

Oquvchi oquvchiQatori(TesterKodi kod, bool canStart, const QString& chip = QStringLiteral("TAYYOR")) {
    Oquvchi o;
    o.studentId = QStringLiteral("1");
    o.fullName = QStringLiteral("Karimov Alisher");
    o.code = kod;
    o.canStart = canStart;
    o.text = chip;
    return o;
}

TEST(CssUstunlar, EnlarJadvali) {
    const QList<Ustun> keng{{190, 1.6}, {150, 1.2}, {112, 0}, {130, 1.0}, {118, 0}};
    const QList<Ustun> tor{{170, 1.5}, {130, 1.1}, {120, 1.0}, {118, 0}};
    struct Hol {
        QList<Ustun> ustunlar;
        qreal A;
        QList<qreal> kutilgan;
    };
    const QList<Hol> hollar{
        // Room for all: the flexible columns share 870 px in proportion 1.6 : 1.2 : 1.
        {keng, 1156, {870 / 3.8 * 1.6, 870 / 3.8 * 1.2, 112, 870 / 3.8, 118}},
        {tor, 656, {496 / 3.6 * 1.5, 496 / 3.6 * 1.1, 496 / 3.6, 118}},
        // Step and status fall below their minimums; the name takes what is left.
        {tor, 580, {170, 130, 120, 118}},
        // Two rounds: the status column first, then the rest shared again.
        {tor, 590, {310 / 2.6 * 1.5, 310 / 2.6 * 1.1, 120, 118}},
        // Too narrow for the minimums: every column at its minimum.
        {tor, 456, {170, 130, 120, 118}},
        {keng, 0, {190, 150, 112, 130, 118}},
    };
    for (const Hol& h : hollar) {
        const QList<qreal> e = cssUstunlar(h.ustunlar, h.A);
        ASSERT_EQ(e.size(), h.kutilgan.size());
        for (int i = 0; i < e.size(); ++i)
            EXPECT_NEAR(e[i], h.kutilgan[i], 1e-9) << "A=" << h.A << " column " << i;
    }
}

TEST(CssUstunlar, HarKenglikdaMinimumVaToliqEn) {
    for (int T : {400, 700, 959, 960, 1100, 1454, 1800}) {
        const QList<Ustun> u = jadvalUstunlari(T);
        const QList<qreal> e = jadvalKataklari(T);
        EXPECT_EQ(e.size(), T >= 960 ? 5 : 4) << T;
        qreal minimumlar = 0;
        for (int i = 0; i < e.size(); ++i) {
            EXPECT_GE(e[i], u[i].min) << T;
            minimumlar += u[i].min;
        }
        const qreal jami = std::accumulate(e.begin(), e.end(), 0.0) + (e.size() - 1) * 14;
        // Whenever the minimums fit, the row fills the width exactly.
        if (minimumlar + (e.size() - 1) * 14 <= T - 44) {
            EXPECT_NEAR(jami, T - 44, 1e-6) << T;
        }
    }
}

TEST(TugmaHolati, QatorTugmasiJadvali) {
    struct Hol {
        TesterKodi kod;
        bool canStart;
        bool onlayn;
        char32_t belgi;
        bool yoqilgan;
        const char* qisqa;
        const char* toliq;
    };
    const Hol hollar[] = {
        {TesterKodi::ertaga, false, true, belgi::qayta, true, "Qayta", "Qayta ochish"},
        {TesterKodi::qayta, false, true, belgi::qayta, true, "Qayta", "Qayta ochish"},
        {TesterKodi::ertaga, false, false, belgi::oflayn, false, "Oflayn", "Internet yo'q"},
        {TesterKodi::blok, false, true, belgi::qulf, false, "Yopiq", "Boshlab bo'lmaydi"},
        {TesterKodi::tayyor, false, true, belgi::qulf, false, "Yopiq", "Boshlab bo'lmaydi"},
        {TesterKodi::yoq, false, false, belgi::qulf, false, "Yopiq", "Boshlab bo'lmaydi"},
        {TesterKodi::tayyor, true, false, belgi::oflayn, false, "Oflayn", "Internet yo'q"},
        {TesterKodi::uzilgan, true, false, belgi::oflayn, false, "Oflayn", "Internet yo'q"},
        {TesterKodi::uzilgan, true, true, belgi::davom, true, "Davom", "Davom ettirish"},
        {TesterKodi::tayyor, true, true, belgi::oldinga, true, "Boshlash", "Examni boshlash"},
        // A row the server lets start whatever its code.
        {TesterKodi::ertaga, true, true, belgi::oldinga, true, "Boshlash", "Examni boshlash"},
    };
    for (const Hol& h : hollar) {
        const Oquvchi o = oquvchiQatori(h.kod, h.canStart);
        const QString nom = wire(h.kod) + (h.canStart ? " start" : "") + (h.onlayn ? " on" : "");
        EXPECT_EQ(tugmaHolati(o, h.onlayn),
                  (TugmaHolati{h.belgi, h.yoqilgan, QString::fromUtf8(h.qisqa)}))
            << nom.toStdString();
        EXPECT_EQ(tugmaHolati(o, h.onlayn, true).yorliq, QString::fromUtf8(h.toliq))
            << nom.toStdString();
    }
}

TEST(ChipUslubi, KodVaMatnBoyicha) {
    struct Hol {
        TesterKodi kod;
        const char* matn;
        QColor fon, rang;
        bool ixcham;
    };
    const Hol hollar[] = {
        {TesterKodi::tayyor, "TAYYOR", rang::toqsariqOch, rang::toqsariqMatn, true},
        {TesterKodi::tayyor, "YIQILDI", rang::qizilOch, rang::qizilMatn, true},
        {TesterKodi::ertaga, "YIQILDI", rang::qizilOch, rang::qizilMatn, true},
        {TesterKodi::qayta, "QAYTA TEST", rang::qizilOch, rang::qizilMatn, true},
        {TesterKodi::uzilgan, "UZILGAN", rang::binafshaOch, rang::asosiy, false},
        {TesterKodi::blok, "BLOKLANGAN", rang::qizilOch, rang::qizilTuq, true},
        {TesterKodi::yoq, "TASDIQLANGAN", rang::ochirilganFon, rang::matnIkkinchi, false},
    };
    for (const Hol& h : hollar)
        EXPECT_EQ(chipUslubi(oquvchiQatori(h.kod, true, QString::fromUtf8(h.matn))),
                  (ChipUslubi{h.fon, h.rang, h.ixcham}))
            << h.matn;
    EXPECT_EQ(izohRangi(TesterKodi::uzilgan), rang::asosiy);
    EXPECT_EQ(izohRangi(TesterKodi::qayta), rang::qizilMatn);
    EXPECT_EQ(izohRangi(TesterKodi::blok), rang::matnIkkinchi);
}

TEST(Panjaralar, FiltrVaKartaUstunlari) {
    const std::pair<qreal, int> filtrlar[] = {{100, 1}, {373, 1}, {374, 2}, {568, 3},
                                              {762, 4}, {2000, 4}};
    for (auto [W, n] : filtrlar) EXPECT_EQ(filtrUstunlari(W), n) << W;
    const std::pair<qreal, int> kartalar[] = {{200, 1}, {633, 1}, {634, 2}, {1856, 5}};
    for (auto [C, n] : kartalar) EXPECT_EQ(kartaUstunlari(C), n) << C;
    EXPECT_DOUBLE_EQ(katakEni(762, 4), 180);
    EXPECT_TRUE(qidiruvYonmaYon(366, 100));
    EXPECT_FALSE(qidiruvYonmaYon(365, 100));
    EXPECT_EQ(jadvalEni(1856, true), 1454);
    EXPECT_EQ(jadvalEni(1115, false), 1115);
    EXPECT_FALSE(kengmi(1179));
    EXPECT_TRUE(kengmi(1180));
}

TEST(TasdiqOlchami, YonmaYonYokiUstmaUst) {
    struct Hol {
        int bor, en;
        bool yonma;
        int chap, ong;
    };
    const Hol hollar[] = {{1856, 880, true, 370, 510}, {880, 880, true, 370, 510},
                          {740, 740, true, 300, 440},  {801, 801, true, 330, 471},
                          {739, 739, false, 739, 739}, {400, 400, false, 400, 400}};
    for (const Hol& h : hollar) {
        const TasdiqOlchami o = tasdiqOlchami(h.bor);
        EXPECT_EQ(o.en, h.en) << h.bor;
        EXPECT_EQ(o.yonma, h.yonma) << h.bor;
        EXPECT_EQ(o.chap, h.chap) << h.bor;
        EXPECT_EQ(o.ong, h.ong) << h.bor;
    }
}

TEST(TasdiqRejimi, UchRejim) {
    EXPECT_EQ(tasdiqRejimi(oquvchiQatori(TesterKodi::uzilgan, true)), TasdiqRejimi::davom);
    EXPECT_EQ(tasdiqRejimi(oquvchiQatori(TesterKodi::ertaga, false)), TasdiqRejimi::qayta);
    EXPECT_EQ(tasdiqRejimi(oquvchiQatori(TesterKodi::qayta, false)), TasdiqRejimi::qayta);
    EXPECT_EQ(tasdiqRejimi(oquvchiQatori(TesterKodi::ertaga, true)), TasdiqRejimi::boshla);
    EXPECT_EQ(tasdiqRejimi(oquvchiQatori(TesterKodi::tayyor, true)), TasdiqRejimi::boshla);
    const TasdiqMatnlari d = tasdiqMatnlari(TasdiqRejimi::davom);
    EXPECT_EQ(d.pufak, QStringLiteral("davom etamiz!"));
    EXPECT_EQ(d.yuqori, QStringLiteral("DAVOM ETTIRISH"));
    EXPECT_EQ(d.tugma, QStringLiteral("Davom ettirish"));
    EXPECT_EQ(d.belgi, belgi::davom);
    EXPECT_EQ(tasdiqMatnlari(TasdiqRejimi::qayta).tugma, QStringLiteral("Qayta ochish"));
    EXPECT_EQ(tasdiqMatnlari(TasdiqRejimi::qayta).belgi, belgi::qayta);
    EXPECT_EQ(tasdiqMatnlari(TasdiqRejimi::boshla).yuqori, QStringLiteral("EXAMGA KIRADI"));
    EXPECT_EQ(tasdiqMatnlari(TasdiqRejimi::boshla).belgi, belgi::oldinga);
}

TEST(Navbat, NuqtalarVaTugunlar) {
    Oquvchi o = oquvchiQatori(TesterKodi::tayyor, true, QStringLiteral("YIQILDI"));
    for (int i = 7; i < 22; ++i) o.queue.append(i);  // 15 steps
    o.reason = Sabab{8};
    const auto nuqtalar = navbatNuqtalari(o);
    ASSERT_EQ(nuqtalar.size(), 8);
    EXPECT_FALSE(nuqtalar[0].yiqilgan);
    EXPECT_TRUE(nuqtalar[1].yiqilgan) << "the failed step is red";
    const auto tugunlar = navbatTugunlari(o);
    ASSERT_EQ(tugunlar.size(), 12);
    EXPECT_TRUE(tugunlar[0].birinchi);
    EXPECT_TRUE(tugunlar[1].yiqilgan);
    EXPECT_EQ(tugunlar[10].matn, QStringLiteral("17"));
    EXPECT_EQ(tugunlar[11], (NavbatTuguni{QStringLiteral("+4"), false, false, false}));
    EXPECT_EQ(navbatMatni(o), QStringLiteral("15 ta qadam"));
    // Without "YIQILDI" no step is the failed one; an empty queue reads "—".
    o.text = QStringLiteral("TAYYOR");
    EXPECT_FALSE(navbatNuqtalari(o)[1].yiqilgan);
    o.queue.clear();
    EXPECT_TRUE(navbatTugunlari(o).isEmpty());
    EXPECT_EQ(navbatMatni(o), QStringLiteral("—"));
    EXPECT_EQ(qadamMatni(o), QStringLiteral("—"));
    o.step = Qadam{3, QadamTuri::lugat, QStringLiteral("Oila"), 12};
    EXPECT_EQ(qadamMatni(o), QStringLiteral("3-qadam"));
    EXPECT_EQ(mavzuMatni(o), QStringLiteral("Oila"));
}

TEST(QoidaKartalari, VaqtChegarasiz) {
    const auto k = qoidaKartalari(12, Qoidalar{2, 0});
    ASSERT_EQ(k.size(), 3);
    EXPECT_EQ(k[0].qiymat, QStringLiteral("12"));
    EXPECT_EQ(k[0].izoh, QStringLiteral("savol"));
    EXPECT_EQ(k[1].qiymat, QStringLiteral("2"));
    EXPECT_EQ(k[1].izoh, QStringLiteral("xato — yiqildi"));
    EXPECT_EQ(k[1].rang, rang::qizil);
    EXPECT_EQ(k[2].qiymat, QStringLiteral("Vaqt"));
    EXPECT_EQ(k[2].izoh, QStringLiteral("chegarasiz"));
    const auto v = qoidaKartalari(0, Qoidalar{1, 20});
    EXPECT_EQ(v[0].qiymat, QStringLiteral("0"));
    EXPECT_EQ(v[2].qiymat, QStringLiteral("20 s"));
    EXPECT_EQ(v[2].izoh, QStringLiteral("har savolga"));
    EXPECT_EQ(v[2].rang, rang::asosiy);
}

TEST(Yoritish, TanlanganVaKlaviaturaQatori) {
    RoyxatHolati h;
    h.oquvchilar = {oquvchiQatori(TesterKodi::tayyor, true), oquvchiQatori(TesterKodi::tayyor, true)};
    h.oquvchilar[1].studentId = QStringLiteral("2");
    h.tanlangan = h.oquvchilar[1];
    h.hl = 0;
    EXPECT_TRUE(yoritilganmi(h, 1, true));
    EXPECT_FALSE(yoritilganmi(h, 1, false)) << "no selection on a narrow screen";
    EXPECT_FALSE(yoritilganmi(h, 0, true)) << "the keyboard row needs a query";
    h.sorov = QStringLiteral("  ");
    EXPECT_FALSE(yoritilganmi(h, 0, true)) << "spaces are no query";
    EXPECT_TRUE(natijaYoritilganmi(h, 0)) << "the results do not trim";
    h.sorov = QStringLiteral("ali");
    EXPECT_TRUE(yoritilganmi(h, 0, false));
    EXPECT_FALSE(natijaYoritilganmi(h, 1));
    EXPECT_FALSE(yoritilganmi(h, 5, true));
}

TEST(Yoritish, EnterFaqatChizilganKlaviaturaQatoriniOchadi) {
    // The wide screen's selection of the first row is not the keyboard's: an empty query never
    // lets Enter open a row.
    RoyxatHolati h;
    h.oquvchilar = {Oquvchi{}, Oquvchi{}};
    h.tanlangan = h.oquvchilar[0];
    struct Hol {
        RoyxatKorinishi tur;
        const char* sorov;
        Filtr filtr;
        int hl;
        bool ha;
    };
    const Hol hollar[] = {
        {RoyxatKorinishi::jadval, "", Filtr::hammasi, 0, false},
        {RoyxatKorinishi::jadval, "  ", Filtr::hammasi, 0, false},
        {RoyxatKorinishi::jadval, "al", Filtr::hammasi, 1, true},
        {RoyxatKorinishi::jadval, "al", Filtr::hammasi, 2, false},
        {RoyxatKorinishi::kartalar, "", Filtr::tayyor, 0, false},
        {RoyxatKorinishi::kartalar, "al", Filtr::hammasi, 0, true},
        {RoyxatKorinishi::qidiruv, "", Filtr::tayyor, 0, false},
        {RoyxatKorinishi::qidiruv, " ", Filtr::hammasi, 0, false},  // idle: no results drawn
        {RoyxatKorinishi::qidiruv, " ", Filtr::tayyor, 0, true},    // results do not trim
        {RoyxatKorinishi::qidiruv, "al", Filtr::hammasi, 1, true},
    };
    for (const Hol& hol : hollar) {
        h.sorov = QString::fromUtf8(hol.sorov);
        h.filtr = hol.filtr;
        h.hl = hol.hl;
        EXPECT_EQ(hlKorinadimi(h, hol.tur), hol.ha)
            << nomi(hol.tur).toStdString() << " «" << hol.sorov << "» " << hol.hl;
    }
}

TEST(QidiruvHarfi, FaqatLotinHarfiVaApostrof) {
    struct Hol {
        const char* matn;
        Qt::KeyboardModifiers m;
        bool ha;
    };
    const Hol hollar[] = {{"a", Qt::NoModifier, true},      {"Z", Qt::ShiftModifier, true},
                          {"'", Qt::NoModifier, true},      {"7", Qt::NoModifier, false},
                          {" ", Qt::NoModifier, false},     {"ab", Qt::NoModifier, false},
                          {"", Qt::NoModifier, false},      {"a", Qt::ControlModifier, false},
                          {"a", Qt::AltModifier, false},    {"a", Qt::MetaModifier, false},
                          {"\xC5\x9F", Qt::NoModifier, false}};
    for (const Hol& h : hollar)
        EXPECT_EQ(qidiruvHarfimi(QString::fromUtf8(h.matn), h.m), h.ha) << h.matn;
}

}  // namespace
}  // namespace zumrak
