// The waiting-list controller on virtual time, against a list service and an exam service whose
// replies the test gives by hand, so every overlap of requests can be staged.
#include "boshqaruv_sinov.h"

namespace zumrak {
namespace {

using namespace sinov;

TEST_F(RoyxatBoshqaruvTest, birinchiYuklashKeyinVaHar10SoniyadaExamVaqtidaEmas) {
    // Not during construction: the screen gets the initial state first.
    EXPECT_TRUE(manba->sorovlar.empty());
    EXPECT_EQ(h(), RoyxatHolati{});
    yukla({qator("1"), qator("2")}, QStringLiteral("k1"));
    EXPECT_EQ(manba->sorovlar[0]->filtr, Filtr::hammasi);
    EXPECT_EQ(manba->sorovlar[0]->query, QString());
    EXPECT_FALSE(manba->sorovlar[0]->kursor);
    EXPECT_TRUE(h().yuklangan);
    EXPECT_EQ(h().oquvchilar.size(), 2);
    EXPECT_EQ(h().keyingi, QStringLiteral("k1"));
    ASSERT_TRUE(h().tanlangan);
    EXPECT_EQ(h().tanlangan->studentId, QStringLiteral("1"));
    EXPECT_EQ(b->toliqRoyxat().size(), 2);
    EXPECT_EQ(h().natijaMatni(), QStringLiteral("2 o'quvchi"));

    vaqt->oldinga(9999);
    EXPECT_EQ(manba->sorovlar.size(), 1u);
    vaqt->oldinga(1);
    EXPECT_EQ(manba->sorovlar.size(), 2u);
    javobBer(oxirgi(), sahifa({qator("1")}));

    b->och(h().oquvchilar[0]);
    b->boshla();
    EXPECT_EQ(h().ekran, Ekran::exam);
    vaqt->oldinga(30'000);
    EXPECT_EQ(manba->sorovlar.size(), 2u);  // paused during the exam

    b->examRad(QStringLiteral("Boshlanmadi"));
    EXPECT_EQ(h().ekran, Ekran::royxat);
    EXPECT_FALSE(h().examdagi);
    EXPECT_EQ(toast(), QStringLiteral("Boshlanmadi"));
    EXPECT_EQ(manba->sorovlar.size(), 3u);
}

TEST_F(RoyxatBoshqaruvTest, eskiJavobHechNarsaniOzgartirmaydi) {
    yukla({qator("1")}, QStringLiteral("k1"));
    yolgaQoy(b->keyingiSahifa());
    auto sahifaSorovi = oxirgi();
    EXPECT_EQ(sahifaSorovi->kursor, QStringLiteral("k1"));
    EXPECT_TRUE(h().keyingiYuklanmoqda);
    yolgaQoy(b->yangila());
    auto eski = oxirgi();
    yolgaQoy(b->yangila());
    auto yangi = oxirgi();

    javobBer(yangi, sahifa({qator("3")}));
    const RoyxatHolati keyin = h();
    EXPECT_FALSE(keyin.keyingiYuklanmoqda);
    javobBer(eski, sahifa({qator("2")}));
    xatoBer(sahifaSorovi, AloqaXatoTuri::server);  // the next page is stale too
    EXPECT_EQ(h(), keyin);
    EXPECT_EQ(h().oquvchilar[0].studentId, QStringLiteral("3"));
}

TEST_F(RoyxatBoshqaruvTest, tezYozilganUchHarfBittaSorov) {
    yukla({qator("1"), qator("2"), qator("3")});
    b->hlSur(+1);
    b->hlSur(+1);
    b->hlSur(+1);
    EXPECT_EQ(h().hl, 2);  // clamped to the last row
    for (const char* matn : {"a", "al", "ali"}) {
        b->sorovYoz(QString::fromUtf8(matn));
        EXPECT_EQ(h().hl, 0);
        b->hlSur(+1);
        vaqt->oldinga(100);
    }
    EXPECT_EQ(manba->sorovlar.size(), 1u);
    vaqt->oldinga(79);
    EXPECT_EQ(manba->sorovlar.size(), 1u);
    vaqt->oldinga(1);
    ASSERT_EQ(manba->sorovlar.size(), 2u);
    EXPECT_EQ(oxirgi()->query, QStringLiteral("ali"));
    b->sorovYoz(QStringLiteral("ali"));  // unchanged text: nothing
    vaqt->oldinga(1000);
    EXPECT_EQ(manba->sorovlar.size(), 2u);
    javobBer(oxirgi(), sahifa({qator("2")}, std::nullopt, 1));
    EXPECT_EQ(h().natijaMatni(), QStringLiteral("1 ta topildi"));
    EXPECT_TRUE(h().natijaRejimi());
    EXPECT_EQ(b->toliqRoyxat().size(), 3);  // a search does not replace the cache

    b->tozala();
    EXPECT_EQ(manba->sorovlar.size(), 3u);
    EXPECT_EQ(oxirgi()->query, QString());
}

TEST_F(RoyxatBoshqaruvTest, faolFiltrQaytaBosilsaHammasiga) {
    yukla({qator("1")});
    b->sorovYoz(QStringLiteral("x"));
    b->filtrTanla(Filtr::tayyor);
    EXPECT_EQ(h().filtr, Filtr::tayyor);
    ASSERT_EQ(manba->sorovlar.size(), 2u);
    EXPECT_EQ(oxirgi()->filtr, Filtr::tayyor);
    EXPECT_EQ(oxirgi()->query, QStringLiteral("x"));
    vaqt->oldinga(500);  // the query's pause was cancelled
    EXPECT_EQ(manba->sorovlar.size(), 2u);
    b->filtrTanla(Filtr::tayyor);
    EXPECT_EQ(h().filtr, Filtr::hammasi);
    ASSERT_EQ(manba->sorovlar.size(), 3u);
    EXPECT_EQ(oxirgi()->filtr, Filtr::hammasi);
}

TEST_F(RoyxatBoshqaruvTest, oflaynBoshKeshdaQatorlarQoladi) {
    yurgiz();
    b->sorovYoz(QStringLiteral("ali"));
    vaqt->oldinga(180);
    javobBer(oxirgi(), sahifa({qator("1"), qator("2"), qator("3")}, QStringLiteral("k")));
    EXPECT_TRUE(b->toliqRoyxat().isEmpty());
    b->hlSur(+1);
    b->hlSur(+1);
    yolgaQoy(b->yangila());
    xatoBer(manba->sorovlar[0], AloqaXatoTuri::oflayn);  // the first load, long stale
    EXPECT_EQ(h().aloqa, Aloqa::onlayn);
    xatoBer(oxirgi(), AloqaXatoTuri::oflayn);
    EXPECT_EQ(h().aloqa, Aloqa::oflayn);
    EXPECT_EQ(h().oquvchilar.size(), 3);
    EXPECT_EQ(h().keyingi, QStringLiteral("k"));
    EXPECT_EQ(h().hl, 0);
    EXPECT_TRUE(h().yuklangan);

    // Offline: no paging, no start.
    const auto soni = manba->sorovlar.size();
    yolgaQoy(b->keyingiSahifa());
    EXPECT_EQ(manba->sorovlar.size(), soni);
    b->och(h().oquvchilar[0]);
    EXPECT_FALSE(h().tasdiq);
    EXPECT_EQ(toast(), QStringLiteral("Internet yo'q — exam boshlanmaydi"));
}

TEST_F(RoyxatBoshqaruvTest, oflayn120QatorlikKeshdaQidiruv) {
    QList<Oquvchi> hammasi;
    for (int i = 0; i < 120; ++i) {
        QString ism = QStringLiteral("Talaba %1").arg(i);
        if (i % 40 == 7) ism = QStringLiteral("Oʻgʻiloy Karimova %1").arg(i);
        if (i == 100) ism = QStringLiteral("O'G'ILOY Rahimova");
        hammasi.append(qator(QString::number(i), ism, TesterKodi::tayyor, true,
                             i % 2 ? Filtr::tayyor : Filtr::bugunEmas));
    }
    yukla(hammasi.mid(0, 50), QStringLiteral("k1"));
    yolgaQoy(b->keyingiSahifa());
    javobBer(oxirgi(), sahifa(hammasi.mid(50, 50), QStringLiteral("k2")));
    yolgaQoy(b->keyingiSahifa());
    EXPECT_EQ(oxirgi()->kursor, QStringLiteral("k2"));
    javobBer(oxirgi(), sahifa(hammasi.mid(100)));
    ASSERT_EQ(b->toliqRoyxat().size(), 120);
    EXPECT_FALSE(h().keyingi);

    b->sorovYoz(QStringLiteral("  og'il "));
    vaqt->oldinga(180);
    xatoBer(oxirgi(), AloqaXatoTuri::oflayn);
    EXPECT_EQ(h().aloqa, Aloqa::oflayn);
    QStringList idlar;
    for (const auto& o : h().oquvchilar) idlar << o.studentId;
    EXPECT_EQ(idlar, (QStringList{"7", "47", "87", "100"}));
    EXPECT_EQ(h().mos, 4);
    EXPECT_FALSE(h().keyingi);

    // The filter narrows the cache too; 7, 47 and 87 are odd.
    b->filtrTanla(Filtr::bugunEmas);
    xatoBer(oxirgi(), AloqaXatoTuri::oflayn);
    ASSERT_EQ(h().oquvchilar.size(), 1);
    EXPECT_EQ(h().oquvchilar[0].studentId, QStringLiteral("100"));

    // Back online: a successful reload leaves the offline state.
    b->tozala();
    javobBer(oxirgi(), sahifa({qator("5")}));
    EXPECT_EQ(h().aloqa, Aloqa::onlayn);
}

TEST_F(RoyxatBoshqaruvTest, tanlovStudentIdBilanSaqlanadi) {
    yukla({qator("1"), qator("2")});
    b->tanla(h().oquvchilar[1]);
    b->hlSur(+1);
    Oquvchi yangi2 = qator("2");
    yangi2.text = QStringLiteral("UZILGAN");
    yolgaQoy(b->yangila());
    javobBer(oxirgi(), sahifa({yangi2}));
    EXPECT_EQ(h().tanlangan, yangi2);  // the fresh object
    EXPECT_EQ(h().hl, 0);

    yolgaQoy(b->yangila());
    javobBer(oxirgi(), sahifa({qator("9")}));
    EXPECT_EQ(h().tanlangan, yangi2);  // gone from the list: kept as it was

    yolgaQoy(b->yangila());
    javobBer(oxirgi(), sahifa({}));
    EXPECT_EQ(h().hl, 0);
}

TEST_F(RoyxatBoshqaruvTest, ochSababgaQarab) {
    Oquvchi ertaga = qator("e", {}, TesterKodi::ertaga, false);
    ertaga.reason = Sabab{3};
    const Oquvchi blok = qator("b", {}, TesterKodi::blok, false);
    const Oquvchi tayyorEmas = qator("t", {}, TesterKodi::tayyor, false);
    const Oquvchi tayyor = qator("ok");
    yukla({ertaga, blok, tayyorEmas, tayyor});

    b->och(blok);
    EXPECT_EQ(toast(), QStringLiteral("BLOKLANGAN"));
    EXPECT_FALSE(h().tasdiq);
    EXPECT_EQ(h().tanlangan, blok);
    b->och(tayyorEmas);
    EXPECT_EQ(toast(), QStringLiteral("Boshlab bo'lmaydi"));
    b->och(ertaga);  // reopenable
    EXPECT_EQ(h().tasdiq, ertaga);
    b->sozlamaOch();
    EXPECT_FALSE(h().tasdiq);
    EXPECT_TRUE(h().sozlama);
    b->sozlamaYop();
    b->hlSur(+1);
    b->hlSur(+1);
    b->hlSur(+1);
    b->hlOch();
    EXPECT_EQ(h().tasdiq, tayyor);
    b->tasdiqYop();
    EXPECT_FALSE(h().tasdiq);

    const auto s = sabab(ertaga);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->tafsil, QStringLiteral("3-qadam · qayta — ertadan"));
    EXPECT_EQ(s->rasm, QStringLiteral("assets/dizayn/img/kalendar.png"));
    EXPECT_EQ(sabab(qator("q", {}, TesterKodi::qayta, false))->tafsil,
              QStringLiteral("To'liq testi · planshetda"));
    EXPECT_FALSE(sabab(tayyor));

    // A server error: the same text as offline.
    yolgaQoy(b->yangila());
    xatoBer(oxirgi(), AloqaXatoTuri::server);
    EXPECT_EQ(h().aloqa, Aloqa::server);
    EXPECT_EQ(h().oquvchilar.size(), 4);
    b->och(tayyor);
    EXPECT_FALSE(h().tasdiq);
    EXPECT_EQ(toast(), QStringLiteral("Internet yo'q — exam boshlanmaydi"));
}

TEST_F(RoyxatBoshqaruvTest, ikkiToastIkkinchisiToliqTuradi) {
    yukla({});
    b->toastKorsat(QStringLiteral("bir"));
    vaqt->oldinga(2000);
    b->toastKorsat(QStringLiteral("ikki"), ToastOhang::yashil);
    EXPECT_EQ(h().toast, (Toast{QStringLiteral("ikki"), ToastOhang::yashil, 2}));
    vaqt->oldinga(2399);
    EXPECT_EQ(toast(), QStringLiteral("ikki"));
    vaqt->oldinga(1);
    EXPECT_FALSE(h().toast);
}

TEST_F(RoyxatBoshqaruvTest, qaytaUrinishServerHaliJavobBermasa) {
    yurgiz();
    xatoBer(oxirgi(), AloqaXatoTuri::server);
    yolgaQoy(b->qaytaUrin());
    EXPECT_TRUE(h().urinmoqda);
    vaqt->oldinga(10'000);  // no tick while retrying by hand
    EXPECT_EQ(manba->sorovlar.size(), 2u);
    xatoBer(oxirgi(), AloqaXatoTuri::server);
    EXPECT_FALSE(h().urinmoqda);
    EXPECT_EQ(toast(), QStringLiteral("Server hali javob bermadi"));
}

TEST_F(RoyxatBoshqaruvTest, qaytaOchishRadEtildi) {
    const Oquvchi q = qator("q", {}, TesterKodi::qayta, false);
    yukla({q});
    b->och(q);
    yolgaQoy(b->qaytaOch());
    EXPECT_TRUE(h().qaytaOchilmoqda);
    EXPECT_EQ(exam->ochilganlar, QStringList{"q"});
    exam->ochishJavobi.xatoBilanTugat(std::make_exception_ptr(
        ExamRad(409, QStringLiteral("X"), QStringLiteral("Bugun ochib bo'lmaydi"))));
    yurgiz();
    EXPECT_FALSE(h().qaytaOchilmoqda);
    EXPECT_FALSE(h().tasdiq);
    EXPECT_EQ(h().toast->xabar, QStringLiteral("Bugun ochib bo'lmaydi"));
    EXPECT_EQ(h().toast->ohang, ToastOhang::qizil);
}

TEST_F(RoyxatBoshqaruvTest, qaytaOchishBoshqaXatodaTugmaBoshatiladi) {
    const Oquvchi q = qator("q", {}, TesterKodi::ertaga, false);
    yukla({q});
    b->och(q);
    yolgaQoy(b->qaytaOch());
    exam->ochishJavobi.xatoBilanTugat(std::make_exception_ptr(std::runtime_error("UTF-8 emas")));
    yurgiz();
    EXPECT_FALSE(h().qaytaOchilmoqda);
    EXPECT_FALSE(h().tasdiq);
    EXPECT_EQ(h().toast->ohang, ToastOhang::qizil);
}

TEST_F(RoyxatBoshqaruvTest, qaytaOchilgachTasdiqBoshlashgaAylanadi) {
    const Oquvchi q = qator("q", {}, TesterKodi::qayta, false);
    yukla({q});
    b->och(q);
    yolgaQoy(b->qaytaOch());
    exam->ochishJavobi.tugat();
    yurgiz();
    ASSERT_EQ(manba->sorovlar.size(), 2u);
    const Oquvchi ochiq = qator("q");
    javobBer(oxirgi(), sahifa({ochiq}));
    EXPECT_EQ(h().tasdiq, ochiq);
    EXPECT_EQ(h().tanlangan, ochiq);
    EXPECT_EQ(h().toast, (Toast{QStringLiteral("Exam qayta ochildi"), ToastOhang::yashil, 1}));
}

TEST_F(RoyxatBoshqaruvTest, natijadanKeyin) {
    const Oquvchi a = qator("a");
    yukla({a, qator("b")});
    ExamNatijasi natija{};
    ExamYakuni yakun;
    yakun.natija = natija;

    // The student disappeared from the reloaded list: nothing selected or opened.
    b->och(h().oquvchilar[1]);
    b->boshla();
    b->examYopildi(yakun.tasdiqBilan(true, false));
    EXPECT_EQ(h().ekran, Ekran::royxat);
    EXPECT_EQ(h().tanlangan->studentId, QStringLiteral("b"));
    javobBer(oxirgi(), sahifa({a}));
    EXPECT_EQ(h().tanlangan->studentId, QStringLiteral("b"));
    EXPECT_FALSE(h().tasdiq);

    // Next step chosen and the student can go on: the confirmation opens.
    b->och(a);
    b->boshla();
    b->examYopildi(yakun.tasdiqBilan(true, false));
    javobBer(oxirgi(), sahifa({a}));
    EXPECT_EQ(h().tasdiq, a);
    b->boshla();

    // Interrupted without a result: back to the list with the question to go on from.
    ExamYakuni uzildi;
    uzildi.uzilgan = true;
    uzildi.savolRaqami = 4;
    b->examYopildi(uzildi);
    EXPECT_EQ(h().ekran, Ekran::royxat);
    EXPECT_EQ(toast(), QStringLiteral("4-savoldan davom etadi"));
}

TEST_F(RoyxatBoshqaruvTest, keyingiSahifaXatosiVaOflaynQaytaOchish) {
    const Oquvchi q = qator("q", {}, TesterKodi::qayta, false);
    yukla({q}, QStringLiteral("k1"));
    b->och(q);
    yolgaQoy(b->keyingiSahifa());
    xatoBer(oxirgi(), AloqaXatoTuri::oflayn);
    EXPECT_EQ(h().aloqa, Aloqa::oflayn);
    EXPECT_FALSE(h().keyingiYuklanmoqda);
    EXPECT_EQ(h().oquvchilar.size(), 1);  // no offline list for a failed next page
    yolgaQoy(b->qaytaOch());
    EXPECT_TRUE(exam->ochilganlar.isEmpty());
    EXPECT_FALSE(h().tasdiq);
    EXPECT_EQ(toast(), QStringLiteral("Internet yo'q — exam ochilmaydi"));
}

TEST_F(RoyxatBoshqaruvTest, yoqotilgachTaymerlarToxtaydi) {
    yukla({qator("1")});
    b->sorovYoz(QStringLiteral("a"));
    b->toastKorsat(QStringLiteral("t"));
    const auto soni = manba->sorovlar.size();
    reyestr.reset();  // disposal
    EXPECT_EQ(vaqt->faolTaymerlar(), 0u);
    vaqt->oldinga(20'000);
    EXPECT_EQ(manba->sorovlar.size(), soni);
}

}  // namespace
}  // namespace zumrak
