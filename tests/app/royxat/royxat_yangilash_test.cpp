// The list controller keeping what the operator sees across reloads: pages past the first, the
// offline cache, a failed next page, a refused sign-in, and the student in an open confirmation.
#include "boshqaruv_sinov.h"

#include <algorithm>

namespace zumrak {
namespace {

using namespace sinov;

QList<Oquvchi> talabalar(int soni) {
    QList<Oquvchi> r;
    for (int i = 0; i < soni; ++i) r.append(qator(QStringLiteral("t%1").arg(i)));
    return r;
}

QStringList idlar(const QList<Oquvchi>& q) {
    QStringList r;
    for (const Oquvchi& o : q) r << o.studentId;
    return r;
}

void radBilan(std::shared_ptr<Sorov> s, int holat) {
    s->javob.xatoBilanTugat(std::make_exception_ptr(AloqaXatosi::holatdan(holat)));
    sinov::VirtualVaqt::hodisalarniYurgiz();
}

class RoyxatYangilashTest : public RoyxatBoshqaruvTest {
protected:
    // The server's list `hammasi` in pages of 50 from `boshi`, the cursor being the next offset.
    void sahifalarBer(const QList<Oquvchi>& hammasi, int boshi, int soni) {
        for (int i = boshi; i < boshi + soni; i += 50) {
            ASSERT_EQ(oxirgi()->kursor.value_or(QStringLiteral("0")), QString::number(i));
            const bool oxiri = i + 50 >= hammasi.size();
            javobBer(oxirgi(), sahifa(hammasi.mid(i, 50),
                                      oxiri ? std::nullopt : std::optional(QString::number(i + 50)),
                                      int(hammasi.size())));
        }
    }
    // The first load and two scrolls: 126 rows on screen.
    void hammasiniYukla(const QList<Oquvchi>& hammasi) {
        yurgiz();
        sahifalarBer(hammasi, 0, 50);
        yolgaQoy(b->keyingiSahifa());
        sahifalarBer(hammasi, 50, 50);
        yolgaQoy(b->keyingiSahifa());
        sahifalarBer(hammasi, 100, 50);
        ASSERT_EQ(h().oquvchilar.size(), hammasi.size());
    }
};

TEST_F(RoyxatYangilashTest, davriyYangilashYuklanganSahifalarniQaytaOladi) {
    QList<Oquvchi> hammasi = talabalar(126);
    hammasiniYukla(hammasi);
    b->tanla(hammasi[80]);
    EXPECT_EQ(b->toliqRoyxat().size(), 126);

    // Two ticks: each brings back all three pages, and the rows past 50 never leave.
    hammasi[120].canStart = false;
    for (int tik = 0; tik < 2; ++tik) {
        SCOPED_TRACE(tik);
        const auto oldin = manba->sorovlar.size();
        vaqt->oldinga(10'000);
        ASSERT_EQ(manba->sorovlar.size(), oldin + 1);
        EXPECT_FALSE(oxirgi()->kursor);
        javobBer(oxirgi(), sahifa(hammasi.mid(0, 50), QStringLiteral("50"), 126));
        EXPECT_EQ(h().oquvchilar.size(), 126) << "nothing is applied halfway";
        sahifalarBer(hammasi, 50, 76);
        EXPECT_EQ(manba->sorovlar.size(), oldin + 3);
        EXPECT_EQ(idlar(h().oquvchilar), idlar(hammasi));
        EXPECT_FALSE(h().oquvchilar[120].canStart) << "the rows past the first page are fresh";
        EXPECT_EQ(h().tanlangan->studentId, QStringLiteral("t80"));
        EXPECT_FALSE(h().keyingi);
        EXPECT_EQ(b->toliqRoyxat().size(), 126);
    }

    // Six students finished: a reload that reaches the end is the whole truth.
    hammasi = hammasi.mid(0, 120);
    vaqt->oldinga(10'000);
    sahifalarBer(hammasi, 0, 120);
    EXPECT_EQ(h().oquvchilar.size(), 120);
    EXPECT_EQ(b->toliqRoyxat().size(), 120);
}

TEST_F(RoyxatYangilashTest, sekinYangilashniKeyingiTikBosibOtmaydi) {
    yukla({qator("1")});
    vaqt->oldinga(10'000);
    const auto soni = manba->sorovlar.size();
    // The server has not answered within the period: the tick waits for it instead of
    // dropping it, else a slow server would never bring the list up to date.
    vaqt->oldinga(10'000);
    EXPECT_EQ(manba->sorovlar.size(), soni);
    javobBer(oxirgi(), sahifa({qator("2")}));
    EXPECT_EQ(h().oquvchilar[0].studentId, QStringLiteral("2"));
    vaqt->oldinga(10'000);
    EXPECT_EQ(manba->sorovlar.size(), soni + 1);
}

TEST_F(RoyxatYangilashTest, qidiruvdanQaytganRoyxatKeshniKichraytirmaydi) {
    const QList<Oquvchi> hammasi = talabalar(126);
    hammasiniYukla(hammasi);
    b->sorovYoz(QStringLiteral("t7"));
    vaqt->oldinga(180);
    javobBer(oxirgi(), sahifa({hammasi[7]}));
    b->tozala();
    // Another list than the one on screen: its first page only.
    javobBer(oxirgi(), sahifa(hammasi.mid(0, 50), QStringLiteral("50"), 126));
    EXPECT_EQ(h().oquvchilar.size(), 50);
    EXPECT_EQ(b->toliqRoyxat().size(), 126) << "the cache keeps the rows not asked again";

    // Offline, a student past the first page is still found.
    b->sorovYoz(QStringLiteral("t123"));
    vaqt->oldinga(180);
    xatoBer(oxirgi(), AloqaXatoTuri::oflayn);
    EXPECT_EQ(idlar(h().oquvchilar), QStringList{QStringLiteral("t123")});
}

TEST_F(RoyxatYangilashTest, keyingiSahifasiYiqilganYangilashQatorlarniSaqlaydi) {
    const QList<Oquvchi> hammasi = talabalar(126);
    hammasiniYukla(hammasi);
    vaqt->oldinga(10'000);
    QList<Oquvchi> birinchi = hammasi.mid(0, 50);
    birinchi[0].text = QStringLiteral("YANGI");
    javobBer(oxirgi(), sahifa(birinchi, QStringLiteral("50"), 126));
    xatoBer(oxirgi(), AloqaXatoTuri::server);
    // The first page came: the server answers, and what was not fetched again stays.
    EXPECT_EQ(h().aloqa, Aloqa::onlayn);
    EXPECT_EQ(idlar(h().oquvchilar), idlar(hammasi));
    EXPECT_EQ(h().oquvchilar[0].text, QStringLiteral("YANGI"));
    EXPECT_EQ(b->toliqRoyxat().size(), 126);
}

TEST_F(RoyxatYangilashTest, yoritishOzOquvchisidaQoladi) {
    QList<Oquvchi> q = talabalar(5);
    yukla(q);
    b->sorovYoz(QStringLiteral("t"));
    vaqt->oldinga(180);
    javobBer(oxirgi(), sahifa(q));
    b->hlSur(+1);
    b->hlSur(+1);
    ASSERT_EQ(h().oquvchilar[h().hl].studentId, QStringLiteral("t2"));
    std::rotate(q.begin(), q.begin() + 1, q.end());  // t2 moves up a place
    vaqt->oldinga(10'000);
    javobBer(oxirgi(), sahifa(q));
    EXPECT_EQ(h().oquvchilar[h().hl].studentId, QStringLiteral("t2"));
    // A new query starts at the top.
    b->sorovYoz(QStringLiteral("t1"));
    vaqt->oldinga(180);
    javobBer(oxirgi(), sahifa(q));
    EXPECT_EQ(h().hl, 0);
}

TEST_F(RoyxatYangilashTest, keyingiSahifaServerXatosiOxirdaQaytaUrinish) {
    const QList<Oquvchi> hammasi = talabalar(120);
    yukla(hammasi.mid(0, 50), QStringLiteral("50"));
    yolgaQoy(b->keyingiSahifa());
    xatoBer(oxirgi(), AloqaXatoTuri::server);
    EXPECT_EQ(h().aloqa, Aloqa::onlayn) << "no server-error view for a next page";
    EXPECT_EQ(h().oquvchilar.size(), 50);
    EXPECT_TRUE(h().keyingiXato);
    EXPECT_FALSE(h().keyingiYuklanmoqda);

    // Scrolling does not hammer the server: the page waits for its retry.
    const auto soni = manba->sorovlar.size();
    yolgaQoy(b->keyingiSahifa());
    EXPECT_EQ(manba->sorovlar.size(), soni);
    // A refresh of the rows above keeps the failure at the end.
    vaqt->oldinga(10'000);
    javobBer(oxirgi(), sahifa(hammasi.mid(0, 50), QStringLiteral("50")));
    EXPECT_TRUE(h().keyingiXato);

    yolgaQoy(b->keyinginiQaytaUrin());
    EXPECT_EQ(oxirgi()->kursor, QStringLiteral("50"));
    EXPECT_TRUE(h().keyingiYuklanmoqda);
    EXPECT_TRUE(h().keyingiXato) << "the failure stays on screen while the retry runs";
    xatoBer(oxirgi(), AloqaXatoTuri::server);
    EXPECT_TRUE(h().keyingiXato);
    yolgaQoy(b->keyinginiQaytaUrin());
    javobBer(oxirgi(), sahifa(hammasi.mid(50, 50), QStringLiteral("100")));
    EXPECT_FALSE(h().keyingiXato);
    EXPECT_EQ(h().oquvchilar.size(), 100);

    // Another list starts clean.
    yolgaQoy(b->keyingiSahifa());
    xatoBer(oxirgi(), AloqaXatoTuri::server);
    ASSERT_TRUE(h().keyingiXato);
    b->filtrTanla(Filtr::tayyor);
    javobBer(oxirgi(), sahifa(hammasi.mid(0, 50), QStringLiteral("50")));
    EXPECT_FALSE(h().keyingiXato);
}

TEST_F(RoyxatYangilashTest, yozilganQidiruvEskiKursorBilanSahifaSoramaydi) {
    yukla(talabalar(50), QStringLiteral("50"));
    b->sorovYoz(QStringLiteral("t4"));
    const auto soni = manba->sorovlar.size();
    yolgaQoy(b->keyingiSahifa());
    EXPECT_EQ(manba->sorovlar.size(), soni);
}

TEST_F(RoyxatYangilashTest, radEtilganKirishServerUzilishiEmas) {
    yurgiz();
    radBilan(oxirgi(), 403);
    EXPECT_EQ(h().aloqa, Aloqa::server);
    EXPECT_TRUE(h().kirishRad);
    yolgaQoy(b->qaytaUrin());
    radBilan(oxirgi(), 401);
    EXPECT_EQ(toast(), QStringLiteral("Stansiya hisobi hali ham rad etilmoqda"));
    yolgaQoy(b->qaytaUrin());
    radBilan(oxirgi(), 503);
    EXPECT_FALSE(h().kirishRad) << "a server that is down is not a refusal";
    EXPECT_EQ(toast(), QStringLiteral("Server hali javob bermadi"));
    vaqt->oldinga(10'000);
    radBilan(oxirgi(), 401);
    ASSERT_TRUE(h().kirishRad);
    vaqt->oldinga(10'000);
    const Oquvchi q = qator("q", {}, TesterKodi::qayta, false);
    javobBer(oxirgi(), sahifa({qator("1"), q}));
    EXPECT_EQ(h().aloqa, Aloqa::onlayn);
    EXPECT_FALSE(h().kirishRad);

    // A reopen the centre refuses for the same reason says the same.
    b->och(q);
    yolgaQoy(b->qaytaOch());
    exam->ochishJavobi.xatoBilanTugat(std::make_exception_ptr(AloqaXatosi::holatdan(401)));
    yurgiz();
    EXPECT_EQ(toast(), QStringLiteral("Stansiya hisobi rad etildi"));
}

Oquvchi ozgargan(Oquvchi o, TesterKodi kod, bool canStart) {
    o.code = kod;
    o.canStart = canStart;
    return o;
}

TEST_F(RoyxatYangilashTest, ochiqTasdiqYangiQatorniVaSababiniKorsatadi) {
    const Oquvchi tayyor = qator("a");
    const Oquvchi qayta = qator("a", {}, TesterKodi::qayta, false);
    Oquvchi izohli = tayyor;
    izohli.note = QStringLiteral("Navbatda 2 ta qadam");
    struct Hol {
        const char* nom;
        Oquvchi ochilgan;
        Oquvchi yangi;
        std::optional<QString> tosiq;
    };
    const Hol hollar[] = {
        {"blocked", tayyor, ozgargan(tayyor, TesterKodi::blok, false), QStringLiteral("BLOKLANGAN")},
        {"failed elsewhere", tayyor, ozgargan(tayyor, TesterKodi::ertaga, false),
         QStringLiteral("Bugun yiqildi")},
        {"not allowed now", tayyor, ozgargan(tayyor, TesterKodi::tayyor, false),
         QStringLiteral("Boshlab bo'lmaydi")},
        {"interrupted: a continue is still a start", tayyor,
         ozgargan(tayyor, TesterKodi::uzilgan, true), std::nullopt},
        {"only the note changed", tayyor, izohli, std::nullopt},
        {"reopened elsewhere", qayta, ozgargan(qayta, TesterKodi::tayyor, true),
         QStringLiteral("Exam allaqachon ochilgan")},
        {"still reopenable", qayta, ozgargan(qayta, TesterKodi::ertaga, false), std::nullopt},
    };
    yukla({qator("z")});
    for (const Hol& hol : hollar) {
        SCOPED_TRACE(hol.nom);
        vaqt->oldinga(10'000);
        javobBer(oxirgi(), sahifa({hol.ochilgan, qator("z")}));
        b->och(hol.ochilgan);
        ASSERT_EQ(h().tasdiq, hol.ochilgan);
        vaqt->oldinga(10'000);
        javobBer(oxirgi(), sahifa({hol.yangi, qator("z")}));
        EXPECT_EQ(h().tasdiq, hol.yangi) << "the dialog shows the fresh row";
        EXPECT_EQ(h().tasdiqTosiq, hol.tosiq);
        b->tasdiqYop();
        EXPECT_FALSE(h().tasdiqTosiq);
    }
}

TEST_F(RoyxatYangilashTest, tosiqliTasdiqHechNarsaBoshlamaydi) {
    const Oquvchi a = qator("a");
    const Oquvchi q = qator("q", {}, TesterKodi::qayta, false);
    yukla({a, q});
    b->och(a);
    vaqt->oldinga(10'000);
    javobBer(oxirgi(), sahifa({ozgargan(a, TesterKodi::blok, false), q}));
    ASSERT_TRUE(h().tasdiqTosiq);
    b->boshla();
    EXPECT_EQ(h().ekran, Ekran::royxat);
    EXPECT_TRUE(h().tasdiq) << "the dialog stays to show why";
    // Allowed again: the dialog offers its start again.
    vaqt->oldinga(10'000);
    javobBer(oxirgi(), sahifa({a, q}));
    EXPECT_FALSE(h().tasdiqTosiq);

    // Gone from the whole list: the student is no longer waiting.
    vaqt->oldinga(10'000);
    javobBer(oxirgi(), sahifa({q}));
    EXPECT_EQ(h().tasdiqTosiq, QStringLiteral("Kutish ro'yxatida yo'q"));
    EXPECT_EQ(h().tasdiq, a);
    b->tasdiqYop();

    // Absent from a list that does not reach its end: nothing is known, nothing changes.
    b->och(q);
    vaqt->oldinga(10'000);
    javobBer(oxirgi(), sahifa({a}, QStringLiteral("k")));
    EXPECT_FALSE(h().tasdiqTosiq);
    // A reopen dialog whose student was reopened elsewhere reopens nothing.
    vaqt->oldinga(10'000);
    javobBer(oxirgi(), sahifa({a, ozgargan(q, TesterKodi::tayyor, true)}));
    ASSERT_TRUE(h().tasdiqTosiq);
    yolgaQoy(b->qaytaOch());
    EXPECT_TRUE(exam->ochilganlar.isEmpty());
    b->boshla();
    EXPECT_EQ(h().ekran, Ekran::royxat);
}

}  // namespace
}  // namespace zumrak
