// The station session on virtual time against a real auth server on 127.0.0.1.
#include "app/core/stansiya_sessiyasi.h"

#include "app/core/http_mijoz.h"

#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_server.h"
#include "ortaq/virtual_vaqt.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using sinov::SinovJavob;
using sinov::SinovServer;

// Every case compares the request body byte for byte with this password, and checks that error
// texts never contain it.
const QString parol = QStringLiteral("Sir-Parol-7");
const QString loginYoli = QStringLiteral("/api/auth/login");
const QString sessiyaRefreshYoli = QStringLiteral("/api/auth/refresh");
const QString logoutYoli = QStringLiteral("/api/auth/logout");

// Builds a 200 login or refresh reply. expiresIn is left out unless given. user defaults to the
// station role, and std::nullopt leaves it out entirely, which refresh replies use.
SinovJavob tokenJavobi(const QString& access, const QString& refresh,
                       std::optional<QJsonValue> expiresIn = std::nullopt,
                       std::optional<QJsonValue> user = QJsonObject{{"role", "EXAM_STATION"}}) {
    QJsonObject o{{"accessToken", access}, {"refreshToken", refresh}};
    if (expiresIn) o.insert(QStringLiteral("expiresIn"), *expiresIn);
    if (user) o.insert(QStringLiteral("user"), *user);
    return SinovJavob::json(200, o);
}

// A task left running in the background, and how it ended.
struct Fon {
    bool tugadi = false;
    std::optional<KirishXatosi> xato;
    std::optional<bool> natija;
};

// Starts the task through yolgaQoy without waiting. The wrapper keeps the shared Fon alive until
// the end, and the test polls tugadi with shartniKut while moving virtual time.
std::shared_ptr<Fon> fonda(QCoro::Task<> t) {
    auto f = std::make_shared<Fon>();
    auto qobiq = [](QCoro::Task<> t, std::shared_ptr<Fon> f) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const KirishXatosi& e) {
            f->xato = e;
        }
        f->tugadi = true;
    };
    yolgaQoy(qobiq(std::move(t), f));
    return f;
}

// The bool overload catches nothing, so it is only used for calls that report trouble through
// their result, such as yangila.
std::shared_ptr<Fon> fonda(QCoro::Task<bool> t) {
    auto f = std::make_shared<Fon>();
    auto qobiq = [](QCoro::Task<bool> t, std::shared_ptr<Fon> f) -> QCoro::Task<> {
        f->natija = co_await std::move(t);
        f->tugadi = true;
    };
    yolgaQoy(qobiq(std::move(t), f));
    return f;
}

class Sessiya : public ::testing::Test {
protected:
    void SetUp() override { v = sinov::VirtualVaqt::ornat(); }
    // The session is destroyed first, while virtual time is still installed, and only then is the
    // time source cleared.
    void TearDown() override {
        sessiya.reset();
        VaqtManbai::ornat(nullptr);
    }

    // Each call replaces the session, so cases in a loop start fresh while sharing one server. The
    // default phone carries surrounding spaces so that trimming is checked. An empty api means the
    // test server's base address.
    StansiyaSessiyasi& yasa(std::optional<QString> p = parol,
                            std::optional<QString> telefon = QStringLiteral("  +998901234567 "),
                            QUrl api = {}) {
        sessiya = std::make_shared<StansiyaSessiyasi>(
            std::move(p), std::make_shared<HttpAuthTarmoq>(api.isEmpty() ? server.asos() : api),
            std::move(telefon));
        // xabarlar counts every ozgardi signal from the current session.
        QObject::connect(sessiya.get(), &StansiyaSessiyasi::ozgardi, [this] { ++xabarlar; });
        return *sessiya;
    }

    // Awaits kir and returns the KirishXatosi it threw, or std::nullopt on success. A call that
    // returns at once without a request also counts as no error.
    std::optional<KirishXatosi> kirXatosi(const QString& p = parol) {
        try {
            sinov::kutibOl(sessiya->kir(p));
        } catch (const KirishXatosi& e) {
            return e;
        }
        return std::nullopt;
    }

    // Signs in with tokens A1/R1.
    void kirgan(std::optional<QJsonValue> expiresIn = std::nullopt) {
        // Queues one successful login reply with the given lifetime, so the next kir consumes
        // exactly that reply.
        server.navbat(loginYoli, tokenJavobi("A1", "R1", expiresIn));
        ASSERT_FALSE(kirXatosi().has_value());
        ASSERT_EQ(sessiya->joriyToken(), QStringLiteral("A1"));
    }

    qsizetype soni(const QString& yol) const { return server.sorovlar(yol).size(); }

    std::shared_ptr<sinov::VirtualVaqt> v;
    SinovServer server;
    std::shared_ptr<StansiyaSessiyasi> sessiya;
    int xabarlar = 0;
};

TEST(MuddatniOqi, ReadsNumbersAndUnitTexts) {
    struct Hol {
        QJsonValue kirish;
        std::optional<qint64> soniya;
    };
    // Plain numbers are truncated toward zero. Text is digits with an optional s, m, h or d and
    // spaces around them: "15m" is 15 × 60 = 900, "1d" is 86400. Upper-case units, signs, inner
    // spaces, decimals and non-string values all give std::nullopt.
    const Hol hollar[] = {
        {QJsonValue(900), 900},
        {QJsonValue(100.9), 100},
        {QJsonValue(0), 0},
        {QJsonValue(-5.5), -5},
        {QJsonValue("900"), 900},
        {QJsonValue("45s"), 45},
        {QJsonValue("15m"), 900},
        {QJsonValue("2h"), 7200},
        {QJsonValue("1d"), 86400},
        {QJsonValue("  15 m  "), 900},
        {QJsonValue("007"), 7},
        {QJsonValue("15M"), std::nullopt},
        {QJsonValue("15 min"), std::nullopt},
        {QJsonValue("15w"), std::nullopt},
        {QJsonValue("+15"), std::nullopt},
        {QJsonValue("-15"), std::nullopt},
        {QJsonValue("1 5"), std::nullopt},
        {QJsonValue("1.5h"), std::nullopt},
        {QJsonValue(""), std::nullopt},
        {QJsonValue("m"), std::nullopt},
        {QJsonValue(QJsonValue::Null), std::nullopt},
        {QJsonValue(QJsonValue::Undefined), std::nullopt},
        {QJsonValue(true), std::nullopt},
        {QJsonValue(QJsonArray{900}), std::nullopt},
        {QJsonValue(QJsonObject{{"s", 900}}), std::nullopt},
        // Absurd lifetimes saturate instead of overflowing.
        {QJsonValue(1e300), 100LL * 365 * 86400},
        {QJsonValue("99999999999999999999999d"), 100LL * 365 * 86400},
    };
    for (const Hol& h : hollar) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{h.kirish}).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(muddatniOqi(h.kirish), h.soniya);
    }
}

TEST_F(Sessiya, SignInSendsTheTrimmedPhoneAndSchedulesTheRefreshByLifetime) {
    struct Hol {
        std::optional<QJsonValue> expiresIn;
        qint64 kechikishSoniya;
    };
    // The expected delays are the lifetime minus 120 s with a floor of 30 s: 900 gives 780, 7200
    // gives 7080, and 100 gives 30. A missing or unreadable lifetime is expected to behave like 15
    // minutes.
    const Hol hollar[] = {{QJsonValue("15m"), 780},   {QJsonValue(100), 30},
                          {QJsonValue("2h"), 7080},   {std::nullopt, 780},
                          {QJsonValue("15 min"), 780}, {QJsonValue("30d"), 2'591'880}};
    for (const Hol& h : hollar) {
        SCOPED_TRACE(h.kechikishSoniya);
        yasa();
        const qsizetype oldingiRefresh = soni(sessiyaRefreshYoli);
        kirgan(h.expiresIn);
        EXPECT_EQ(sessiya->refreshToken(), QStringLiteral("R1"));
        // The phone is sent trimmed, and the login carries no authorization header.
        EXPECT_EQ(server.sorovlar(loginYoli).last().tana,
                  QByteArray(R"({"phone":"+998901234567","password":"Sir-Parol-7",)"
                             R"("deviceLabel":"Windows exam stansiyasi"})"));
        EXPECT_EQ(server.sorovlar(loginYoli).last().sarlavhaSoni("authorization"), 0);

        // The longest lifetimes are renewed early rather than never: timers count in int ms.
        const qint64 kechikishMs = std::min<qint64>(h.kechikishSoniya * 1000, INT_MAX);
        v->oldinga(kechikishMs - 1);
        EXPECT_TRUE(sessiya->navbatdaTaymerBor());
        // One millisecond early, no refresh has reached the server even after a short real wait.
        EXPECT_FALSE(sinov::shartniKut([&] { return soni(sessiyaRefreshYoli) > oldingiRefresh; }, 50));
        v->oldinga(1);
        ASSERT_TRUE(sinov::shartniKut([&] { return soni(sessiyaRefreshYoli) == oldingiRefresh + 1; }));
        const sinov::KelganSorov r = server.sorovlar(sessiyaRefreshYoli).last();
        EXPECT_EQ(r.tana, QByteArray(R"({"refreshToken":"R1","deviceLabel":"Windows exam stansiyasi"})"));
        EXPECT_EQ(r.sarlavhaSoni("authorization"), 0);
        // After the refresh reply, a following timer is expected to be queued again.
        ASSERT_TRUE(sinov::shartniKut([&] { return sessiya->navbatdaTaymerBor(); }));
    }
}

TEST_F(Sessiya, SignInRefusesMissingCredentialsWithoutARequest) {
    struct Hol {
        std::optional<QString> telefon;
        QString parol;
        const char* xabar;
    };
    // The phone is checked before the password: an empty phone with an empty password reports the
    // phone. Only a non-blank phone lets the password message through.
    const Hol hollar[] = {{std::nullopt, parol, "Stansiya telefonini kiriting"},
                          {QStringLiteral(" \t "), parol, "Stansiya telefonini kiriting"},
                          {QStringLiteral(""), QString(), "Stansiya telefonini kiriting"},
                          {QStringLiteral("+998"), QString(), "Parolni kiriting"}};
    for (const Hol& h : hollar) {
        yasa(parol, h.telefon);
        const auto xato = kirXatosi(h.parol);
        ASSERT_TRUE(xato.has_value());
        EXPECT_EQ(xato->xabar, QString::fromUtf8(h.xabar));
        EXPECT_FALSE(xato->parolXato);
        EXPECT_EQ(xato->matn(), QStringLiteral("KirishXatosi(") + xato->xabar + ")");
        // Refused locally, these produce no signal, and no request reaches the server in any case.
        EXPECT_EQ(xabarlar, 0);
    }
    EXPECT_TRUE(server.sorovlar().isEmpty());
}

TEST_F(Sessiya, SignInTurnsEveryUnusableReplyIntoItsText) {
    struct Hol {
        SinovJavob javob;
        const char* xabar;
    };
    // Any 5xx reply gives one text whatever its body. For a 4xx reply, a string message is shown
    // as is and an array is joined with "; ", numbers and booleans included. With no usable
    // message the status code is shown instead.
    const Hol hollar[] = {
        {SinovJavob::json(500, QJsonObject{{"message", "ichki"}}), "Server javob bermadi"},
        {SinovJavob::matn(503, "band"), "Server javob bermadi"},
        {SinovJavob::json(400, QJsonObject{{"message", "Telefon ro'yxatda yo'q"}}),
         "Telefon ro'yxatda yo'q"},
        {SinovJavob::json(400, QJsonObject{{"message", QJsonArray{"phone must be a string", 5, true}}}),
         "phone must be a string; 5; true"},
        {SinovJavob::json(422, QJsonObject{{"message", ""}}), "Kirib bo'lmadi (HTTP 422)"},
        {SinovJavob::json(422, QJsonObject{{"message", QJsonArray{}}}), "Kirib bo'lmadi (HTTP 422)"},
        {SinovJavob::json(403, QJsonArray{"message"}), "Kirib bo'lmadi (HTTP 403)"},
        {SinovJavob::matn(404, "<html>yo'q</html>"), "Kirib bo'lmadi (HTTP 404)"},
        {SinovJavob::json(200, QJsonObject{{"accessToken", "A"}}), "Server javobi noto'g'ri"},
        {SinovJavob::json(200, QJsonObject{{"accessToken", ""}, {"refreshToken", "R"}}),
         "Server javobi noto'g'ri"},
        {SinovJavob::json(200, QJsonObject{{"accessToken", 5}, {"refreshToken", "R"}}),
         "Server javobi noto'g'ri"},
        {SinovJavob::matn(200, "salom"), "Server javobi noto'g'ri"},
        {SinovJavob::matn(204, ""), "Server javobi noto'g'ri"},
        {SinovJavob::matn(200, "{\"accessToken\":\"A\",\"refreshToken\":\"R\xFF\"}"),
         "Server javob bermadi"},
    };
    yasa();
    for (const Hol& h : hollar) {
        SCOPED_TRACE(h.xabar);
        server.navbat(loginYoli, h.javob);
        const auto xato = kirXatosi();
        ASSERT_TRUE(xato.has_value());
        EXPECT_EQ(xato->xabar, QString::fromUtf8(h.xabar));
        EXPECT_FALSE(xato->parolXato);
        EXPECT_FALSE(QString::fromUtf8(xato->what()).contains(parol));
        EXPECT_FALSE(sessiya->joriyToken().has_value());
        EXPECT_FALSE(sessiya->kirilmoqda());
        // None of these replies counts as a wrong password; the tests below show that only 401
        // does.
        EXPECT_EQ(sessiya->xatoSoni(), 0);
    }
}

TEST_F(Sessiya, SignInReportsTransportFailuresByKind) {
    // Nobody listens: the station is offline.
    yasa(parol, QStringLiteral("+998"),
         QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(sinov::boshPort())));
    auto xato = kirXatosi();
    ASSERT_TRUE(xato.has_value());
    EXPECT_EQ(xato->xabar, QStringLiteral("Internet yo'q — serverga ulanib bo'lmadi"));

    // Connected, then no answer: the server's fault, after the 15 s wait for the headers.
    yasa();
    server.navbat(loginYoli, SinovJavob::qiliq(SinovJavob::Xulq::holatdanOldinJim));
    auto f = fonda(sessiya->kir(parol));
    ASSERT_TRUE(sinov::shartniKut([&] { return soni(loginYoli) == 1; }));
    // The server has the request a moment before the client knows it is written; moving time
    // sooner would trip the open time-out instead (seen under Wine).
    ASSERT_TRUE(sinov::shartniKut([] { return ochilayotganlar() == 0; }));
    EXPECT_TRUE(sessiya->kirilmoqda());
    // 14,999 ms after the request is written, the wait for headers is still running; the next
    // millisecond ends it.
    v->oldinga(14'999);
    EXPECT_FALSE(f->tugadi);
    v->oldinga(1);
    ASSERT_TRUE(sinov::shartniKut([&] { return f->tugadi; }));
    ASSERT_TRUE(f->xato.has_value());
    EXPECT_EQ(f->xato->xabar, QStringLiteral("Server javob bermadi"));
    EXPECT_FALSE(sessiya->kirilmoqda());
}

TEST_F(Sessiya, FiveWrongPasswordsLockSignInForSixtySeconds) {
    yasa();
    // Every login gets 401. The first four say how many tries remain, counting down from 4 to 1.
    server.standart(SinovJavob::json(401, QJsonObject{{"message", "Parol xato"}}));
    for (int qoldi : {4, 3, 2, 1}) {
        const auto xato = kirXatosi();
        ASSERT_TRUE(xato.has_value());
        EXPECT_EQ(xato->xabar, QStringLiteral("Parol noto'g'ri. Yana %1 ta urinish").arg(qoldi));
        EXPECT_TRUE(xato->parolXato);
        EXPECT_FALSE(sessiya->kutishSoniya().has_value());
    }
    auto xato = kirXatosi();
    ASSERT_TRUE(xato.has_value());
    // The fifth wrong password starts a 60 s lockout and resets the counter to 0.
    EXPECT_EQ(xato->xabar, QStringLiteral("Parol noto'g'ri. Ko'p xato urinish — 60 soniya kuting"));
    EXPECT_TRUE(xato->parolXato);
    EXPECT_EQ(sessiya->xatoSoni(), 0);
    EXPECT_EQ(sessiya->kutishSoniya(), 60);
    EXPECT_EQ(soni(loginYoli), 5);

    // Locked: fails at once, no request, the remaining seconds rounded up.
    v->oldinga(500);
    xato = kirXatosi();
    ASSERT_TRUE(xato.has_value());
    EXPECT_EQ(xato->xabar, QStringLiteral("Ko'p xato urinish. 60 soniyadan keyin urinib ko'ring"));
    EXPECT_FALSE(xato->parolXato);
    v->oldinga(58'000);
    xato = kirXatosi();
    ASSERT_TRUE(xato.has_value());
    EXPECT_EQ(xato->xabar, QStringLiteral("Ko'p xato urinish. 2 soniyadan keyin urinib ko'ring"));
    v->oldinga(1'499);
    EXPECT_EQ(sessiya->kutishSoniya(), 1);
    EXPECT_EQ(soni(loginYoli), 5);

    // Over: the next attempt goes out and counts from the start again.
    v->oldinga(1);
    EXPECT_FALSE(sessiya->kutishSoniya().has_value());
    xato = kirXatosi();
    ASSERT_TRUE(xato.has_value());
    EXPECT_EQ(xato->xabar, QStringLiteral("Parol noto'g'ri. Yana 4 ta urinish"));
    EXPECT_EQ(soni(loginYoli), 6);
}

TEST_F(Sessiya, SuccessResetsTheWrongPasswordCountAndTheLockout) {
    yasa();
    for (int i = 0; i < 5; ++i) server.navbat(loginYoli, SinovJavob::json(401, QJsonObject{}));
    for (int i = 0; i < 5; ++i) kirXatosi();
    ASSERT_TRUE(sessiya->blokGacha().has_value());
    v->oldinga(60'000);
    server.navbat(loginYoli, SinovJavob::json(401, QJsonObject{}));
    server.navbat(loginYoli, SinovJavob::json(401, QJsonObject{}));
    kirXatosi();
    kirXatosi();
    EXPECT_EQ(sessiya->xatoSoni(), 2);
    kirgan();
    // A successful sign-in clears both the two counted failures and the stored lockout time.
    EXPECT_EQ(sessiya->xatoSoni(), 0);
    EXPECT_FALSE(sessiya->blokGacha().has_value());
    server.navbat(loginYoli, SinovJavob::json(401, QJsonObject{}));
    EXPECT_EQ(kirXatosi()->xabar, QStringLiteral("Parol noto'g'ri. Yana 4 ta urinish"));
}

TEST_F(Sessiya, OneSignInAtATimeAndListenersHearItStartAndEnd) {
    yasa();
    SinovJavob ushlangan = tokenJavobi("A1", "R1");
    ushlangan.ushla = true;
    server.navbat(loginYoli, ushlangan);
    auto birinchi = fonda(sessiya->kir(parol));
    EXPECT_TRUE(sessiya->kirilmoqda());
    // Starting a sign-in fires one signal, and finishing it fires a second.
    EXPECT_EQ(xabarlar, 1);
    // A second call while the first runs returns at once, without an error or a request.
    EXPECT_FALSE(kirXatosi().has_value());
    ASSERT_TRUE(sinov::shartniKut([&] { return server.ushlanganSoni() == 1; }));
    server.qoyibYubor();
    ASSERT_TRUE(sinov::shartniKut([&] { return birinchi->tugadi; }));
    EXPECT_FALSE(birinchi->xato.has_value());
    EXPECT_EQ(soni(loginYoli), 1);
    EXPECT_FALSE(sessiya->kirilmoqda());
    EXPECT_EQ(xabarlar, 2);
    EXPECT_EQ(sessiya->joriyToken(), QStringLiteral("A1"));
}

TEST_F(Sessiya, AnotherRoleIsSignedOutOnTheServerAndNeverUsed) {
    for (const QJsonValue& user :
         {QJsonValue(QJsonObject{{"role", "ADMIN"}}), QJsonValue(QJsonObject{{"role", "exam_station"}}),
          QJsonValue(QJsonObject{}), QJsonValue("EXAM_STATION"), QJsonValue(QJsonValue::Null)}) {
        yasa();
        const qsizetype oldin = soni(logoutYoli);
        // The role must be exactly "EXAM_STATION" inside a user object. Other text, a different
        // case, a missing role, or a user that is not an object are all refused.
        server.navbat(loginYoli, tokenJavobi("X1", "XR1", std::nullopt, user));
        const auto xato = kirXatosi();
        ASSERT_TRUE(xato.has_value());
        EXPECT_EQ(xato->xabar, QStringLiteral("Bu hisob exam stansiyasi emas"));
        EXPECT_FALSE(sessiya->joriyToken().has_value());
        EXPECT_FALSE(sessiya->refreshToken().has_value());
        EXPECT_FALSE(sessiya->navbatdaTaymerBor());
        // The refused account's tokens are still sent to logout, the refresh token in the body and
        // the access token as Bearer. They are never kept locally.
        ASSERT_TRUE(sinov::shartniKut([&] { return soni(logoutYoli) == oldin + 1; }));
        const sinov::KelganSorov chiqish = server.sorovlar(logoutYoli).last();
        EXPECT_EQ(chiqish.tana, QByteArray(R"({"refreshToken":"XR1"})"));
        EXPECT_EQ(chiqish.sarlavha("authorization"), "Bearer X1");
    }
}

TEST_F(Sessiya, WithoutAPasswordNoSignInIsEverSent) {
    for (const std::optional<QString>& p : {std::optional<QString>(), std::optional<QString>("")}) {
        yasa(p);
        // With no password or an empty one, avtoKir schedules nothing, so ten virtual minutes pass
        // without a single request.
        sinov::kutibOl(sessiya->avtoKir());
        EXPECT_FALSE(sessiya->navbatdaTaymerBor());
        v->oldinga(10 * 60'000);
    }
    EXPECT_TRUE(server.sorovlar().isEmpty());
}

TEST_F(Sessiya, AutomaticSignInRetriesEveryThirtySeconds) {
    yasa();
    // The first two attempts fail in different ways, a 503 and a 401, and both lead to a retry
    // after 30 s. The third attempt succeeds.
    server.navbat(loginYoli, SinovJavob::matn(503, "band"));
    server.navbat(loginYoli, SinovJavob::json(401, QJsonObject{}));
    server.navbat(loginYoli, tokenJavobi("A1", "R1"));
    sinov::kutibOl(sessiya->avtoKir());  // never fails
    EXPECT_FALSE(sessiya->joriyToken().has_value());
    EXPECT_TRUE(sessiya->navbatdaTaymerBor());

    for (qsizetype n : {2, 3}) {
        // Each retry comes at exactly 30,000 ms: one millisecond earlier, the count still shows
        // only the earlier attempts.
        v->oldinga(29'999);
        EXPECT_EQ(soni(loginYoli), n - 1);
        v->oldinga(1);
        ASSERT_TRUE(sinov::shartniKut([&] { return soni(loginYoli) == n && !sessiya->kirilmoqda(); }));
    }
    EXPECT_EQ(sessiya->joriyToken(), QStringLiteral("A1"));
    // The 401 counted as a wrong password, but the later success set the counter back to 0.
    EXPECT_EQ(sessiya->xatoSoni(), 0);
    // Signed in: nothing more to do.
    sinov::kutibOl(sessiya->avtoKir());
    EXPECT_EQ(soni(loginYoli), 3);
}

TEST_F(Sessiya, RenewalShortcutsNeedNoRequest) {
    yasa();
    // With no refresh token, yangila returns false without contacting the server.
    EXPECT_FALSE(sinov::kutibOl(sessiya->yangila()));  // no refresh token yet
    kirgan();
    // Another request renewed the token after this caller's request left with "A0".
    EXPECT_TRUE(sinov::kutibOl(sessiya->yangila(QStringLiteral("A0"))));
    EXPECT_EQ(soni(sessiyaRefreshYoli), 0);
}

TEST_F(Sessiya, ConcurrentRenewalsShareOneRequest) {
    yasa();
    kirgan();
    xabarlar = 0;
    SinovJavob yangi = tokenJavobi("A2", "R2", QJsonValue("15m"), std::nullopt);
    yangi.ushla = true;
    server.navbat(sessiyaRefreshYoli, yangi);
    // Three renewals start while the refresh reply is held, two naming the current token and one
    // naming none. All three join one request and all return true.
    auto birinchi = fonda(sessiya->yangila(QStringLiteral("A1")));
    auto ikkinchi = fonda(sessiya->yangila());
    auto uchinchi = fonda(sessiya->yangila(QStringLiteral("A1")));
    ASSERT_TRUE(sinov::shartniKut([&] { return server.ushlanganSoni() == 1; }));
    server.qoyibYubor();
    ASSERT_TRUE(sinov::shartniKut([&] { return birinchi->tugadi && ikkinchi->tugadi && uchinchi->tugadi; }));
    EXPECT_EQ(birinchi->natija, true);
    EXPECT_EQ(ikkinchi->natija, true);
    EXPECT_EQ(uchinchi->natija, true);
    EXPECT_EQ(soni(sessiyaRefreshYoli), 1);
    EXPECT_EQ(sessiya->joriyToken(), QStringLiteral("A2"));
    EXPECT_EQ(sessiya->refreshToken(), QStringLiteral("R2"));
    // One refresh changes the tokens once, so listeners hear a single signal.
    EXPECT_EQ(xabarlar, 1);
    // The next renewal is timed by the new lifetime.
    v->oldinga(779'999);
    EXPECT_TRUE(sessiya->navbatdaTaymerBor());
    v->oldinga(1);
    ASSERT_TRUE(sinov::shartniKut([&] { return soni(sessiyaRefreshYoli) == 2; }));
    EXPECT_EQ(server.sorovlar(sessiyaRefreshYoli).last().json().value("refreshToken"), QStringLiteral("R2"));
}

TEST_F(Sessiya, RenewalTroubleKeepsTheOldTokenAndRetriesInThirtySeconds) {
    // Four kinds of trouble: the connection closes before any status, a 500, a 429, and a 200
    // without a refresh token. Each must keep the old tokens and retry after 30 s.
    const SinovJavob hollar[] = {SinovJavob::qiliq(SinovJavob::Xulq::holatdanOldinYop),
                                 SinovJavob::matn(500, "xato"), SinovJavob::matn(429, "sekin"),
                                 SinovJavob::json(200, QJsonObject{{"accessToken", "A2"}})};
    for (const SinovJavob& h : hollar) {
        SCOPED_TRACE(h.holat);
        yasa();
        kirgan();
        server.navbat(sessiyaRefreshYoli, h);
        const qsizetype oldin = soni(sessiyaRefreshYoli);
        EXPECT_FALSE(sinov::kutibOl(sessiya->yangila(QStringLiteral("A1"))));
        EXPECT_EQ(sessiya->joriyToken(), QStringLiteral("A1"));
        EXPECT_EQ(sessiya->refreshToken(), QStringLiteral("R1"));
        // The request count is read from the server rather than assumed, so the retry check stays
        // exact however many requests the first attempt took.
        const qsizetype keyin = soni(sessiyaRefreshYoli);
        EXPECT_GE(keyin, oldin + 1);
        v->oldinga(29'999);
        EXPECT_TRUE(sessiya->navbatdaTaymerBor());
        server.navbat(sessiyaRefreshYoli, tokenJavobi("A2", "R2", std::nullopt, std::nullopt));
        v->oldinga(1);
        ASSERT_TRUE(sinov::shartniKut([&] { return sessiya->joriyToken() == QStringLiteral("A2"); }));
        EXPECT_EQ(soni(sessiyaRefreshYoli), keyin + 1);
    }
}

TEST_F(Sessiya, RefusedRefreshSignsInAgainWhenThereIsAPassword) {
    // A 401 or 403 to refresh counts as refusal, unlike the trouble cases above, so the tokens are
    // dropped.
    for (int holat : {401, 403}) {
        yasa();
        kirgan();
        const qsizetype kirishlar = soni(loginYoli);
        server.navbat(sessiyaRefreshYoli, SinovJavob::json(holat, QJsonObject{}));
        SinovJavob yangi = tokenJavobi("A3", "R3");
        yangi.ushla = true;
        server.navbat(loginYoli, yangi);
        // yangila returns false at once; the sign-in that follows runs in the background, held at
        // the server until released.
        EXPECT_FALSE(sinov::kutibOl(sessiya->yangila(QStringLiteral("A1"))));
        // The refused tokens are gone at once; a fresh sign-in is on its way.
        EXPECT_FALSE(sessiya->joriyToken().has_value());
        EXPECT_FALSE(sessiya->refreshToken().has_value());
        ASSERT_TRUE(sinov::shartniKut([&] { return server.ushlanganSoni() == 1; }));
        EXPECT_TRUE(sessiya->kirilmoqda());
        server.qoyibYubor();
        ASSERT_TRUE(sinov::shartniKut([&] { return sessiya->joriyToken().has_value(); }));
        EXPECT_EQ(sessiya->joriyToken(), QStringLiteral("A3"));
        EXPECT_EQ(soni(loginYoli), kirishlar + 1);
    }
}

TEST_F(Sessiya, RefusedRefreshEndsTheSessionWithoutAPassword) {
    // No stored password, so a refused refresh cannot lead to a new sign-in.
    yasa(std::nullopt);
    kirgan();  // signed in by hand with the password given to `kir`
    xabarlar = 0;
    server.navbat(sessiyaRefreshYoli, SinovJavob::json(403, QJsonObject{}));
    EXPECT_FALSE(sinov::kutibOl(sessiya->yangila()));
    EXPECT_FALSE(sessiya->joriyToken().has_value());
    EXPECT_FALSE(sessiya->refreshToken().has_value());
    EXPECT_FALSE(sessiya->navbatdaTaymerBor());
    // Ending the session fires one signal and leaves no timer: ten virtual minutes later there is
    // still one login and one refresh.
    EXPECT_EQ(xabarlar, 1);
    v->oldinga(10 * 60'000);
    EXPECT_EQ(soni(loginYoli), 1);
    EXPECT_EQ(soni(sessiyaRefreshYoli), 1);
}

TEST_F(Sessiya, StartupWaitIsBoundedAndTheSignInGoesOn) {
    yasa();
    SinovJavob ushlangan = tokenJavobi("A1", "R1");
    ushlangan.ushla = true;
    server.navbat(loginYoli, ushlangan);
    bool kutildi = false;
    auto qobiq = [](std::shared_ptr<StansiyaSessiyasi> s, bool* k) -> QCoro::Task<> {
        // avtoKirniKut waits at most 6000 ms for the automatic sign-in, then lets startup go on.
        co_await avtoKirniKut(std::move(s), 6000);
        *k = true;
    };
    yolgaQoy(qobiq(sessiya, &kutildi));
    ASSERT_TRUE(sinov::shartniKut([&] { return server.ushlanganSoni() == 1; }));
    // Hazard: moving virtual time before the client knows its request went out would run out
    // its open time-out instead.
    ASSERT_TRUE(sinov::shartniKut([] { return ochilayotganlar() == 0; }));
    v->oldinga(5'999);
    EXPECT_FALSE(kutildi);
    v->oldinga(1);
    // The wait ends at exactly 6000 ms, yet the sign-in is still running and completes once the
    // server releases the reply.
    EXPECT_TRUE(kutildi);
    EXPECT_TRUE(sessiya->kirilmoqda());
    server.qoyibYubor();
    ASSERT_TRUE(sinov::shartniKut([&] { return sessiya->joriyToken().has_value(); }));

    // A quick answer ends the wait as soon as it is in.
    yasa();
    server.navbat(loginYoli, tokenJavobi("B1", "R1"));
    // A reply that arrives in time ends the wait as soon as it is in, with the token already set.
    sinov::kutibOl(avtoKirniKut(sessiya, 6000));
    EXPECT_EQ(sessiya->joriyToken(), QStringLiteral("B1"));
}

}  // namespace
}  // namespace zumrak
