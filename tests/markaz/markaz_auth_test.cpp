// Station accounts and tokens against a running server.
#include "markaz_jarayoni.h"
#include "shakl.h"

#include "markaz/hisoblar.h"
#include "markaz/kirish_cheklovi.h"
#include "markaz/ombor.h"

#include <QJsonArray>
#include <QPasswordDigestor>

#include <gmock/gmock.h>

using ::testing::IsEmpty;
using zumrak::sinov::MarkazJarayoni;
namespace shakl = zumrak::sinov::shakl;

namespace {

QJsonObject kirish(const QString& telefon, const QString& parol) {
    return QJsonObject{{"phone", telefon}, {"password", parol}, {"deviceLabel", "Windows exam stansiyasi"}};
}

class MarkazAuth : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString(); }

    MarkazJarayoni::Javob royxat(const QString& token) {
        return m.sorov("GET", QStringLiteral("/exams/waiting?v=2&limit=1"), std::nullopt, token);
    }

    MarkazJarayoni m;
};

TEST_F(MarkazAuth, Kirish_StansiyaHisobiTokenJuftiniOladi) {
    // The telephone is matched however it is spaced.
    const auto j = m.sorov("POST", "/auth/login", kirish(" +998 90 000 00 01 ", "stansiya1-demo"));
    ASSERT_EQ(j.holat, 200);
    EXPECT_THAT(shakl::tokenJufti(j.json), IsEmpty());
    // Hazard: a proxy or the client's cache keeping tokens.
    EXPECT_EQ(j.sarlavha("cache-control"), "no-store");
    EXPECT_EQ(j.obj()["expiresIn"].toInt(), 900);
    EXPECT_EQ(j.obj()["user"].toObject()["role"].toString(), "EXAM_STATION");
    EXPECT_EQ(royxat(j.obj()["accessToken"].toString()).holat, 200);
}

TEST_F(MarkazAuth, NotogriParolVaNomalumTelefon_BirXil401) {
    const auto a = m.sorov("POST", "/auth/login", kirish("+998900000001", "notogri"));
    const auto b = m.sorov("POST", "/auth/login", kirish("+998900009999", "stansiya1-demo"));
    EXPECT_EQ(a.holat, 401);
    EXPECT_THAT(shakl::rad(a.json), IsEmpty());
    // An unknown telephone must not be told apart from a wrong password.
    EXPECT_EQ(a.tana, b.tana);
    EXPECT_EQ(b.holat, 401);

    const auto bosh = m.sorov("POST", "/auth/login", QJsonObject{{"phone", ""}});
    EXPECT_EQ(bosh.holat, 400);
    EXPECT_EQ(bosh.obj()["message"].toArray().size(), 2);
}

TEST_F(MarkazAuth, StansiyaEmasHisob_KiradiAmmoRoyxatRadEtiladi) {
    const auto j = m.sorov("POST", "/auth/login", kirish("+998900000009", "admin-demo"));
    ASSERT_EQ(j.holat, 200);
    EXPECT_NE(j.obj()["user"].toObject()["role"].toString(), "EXAM_STATION");
    const QString access = j.obj()["accessToken"].toString();
    const auto r = royxat(access);
    EXPECT_EQ(r.holat, 403);
    EXPECT_THAT(shakl::rad(r.json), IsEmpty());
    // The station signs such tokens out at once; the server must accept that.
    const auto chiq = m.sorov("POST", "/auth/logout", QJsonObject{{"refreshToken", j.obj()["refreshToken"]}}, access);
    EXPECT_EQ(chiq.holat, 200);
}

TEST_F(MarkazAuth, Yangilash_TokenlarniAlmashtiradiEskiRefreshQaytaIshlamaydi) {
    const auto kir = m.sorov("POST", "/auth/login", kirish("+998900000001", "stansiya1-demo"));
    const QString refresh = kir.obj()["refreshToken"].toString();
    const auto yangi = m.sorov("POST", "/auth/refresh",
                               QJsonObject{{"refreshToken", refresh}, {"deviceLabel", "Windows exam stansiyasi"}});
    ASSERT_EQ(yangi.holat, 200);
    EXPECT_THAT(shakl::tokenJufti(yangi.json), IsEmpty());
    EXPECT_EQ(yangi.sarlavha("cache-control"), "no-store");
    EXPECT_NE(yangi.obj()["accessToken"], kir.obj()["accessToken"]);
    EXPECT_NE(yangi.obj()["refreshToken"].toString(), refresh);
    EXPECT_EQ(royxat(yangi.obj()["accessToken"].toString()).holat, 200);

    // Rotation: a spent refresh token is refused.
    const auto qayta = m.sorov("POST", "/auth/refresh", QJsonObject{{"refreshToken", refresh}});
    EXPECT_EQ(qayta.holat, 401);
    EXPECT_THAT(shakl::rad(qayta.json), IsEmpty());
}

TEST_F(MarkazAuth, Chiqish_RefreshVaAccessTokenniTugatadi) {
    const auto kir = m.sorov("POST", "/auth/login", kirish("+998900000001", "stansiya1-demo"));
    const QString access = kir.obj()["accessToken"].toString();
    const QString refresh = kir.obj()["refreshToken"].toString();
    // Without the matching bearer token nothing is ended.
    EXPECT_EQ(m.sorov("POST", "/auth/logout", QJsonObject{{"refreshToken", refresh}}).holat, 401);

    EXPECT_EQ(m.sorov("POST", "/auth/logout", QJsonObject{{"refreshToken", refresh}}, access).holat, 200);
    EXPECT_EQ(m.sorov("POST", "/auth/refresh", QJsonObject{{"refreshToken", refresh}}).holat, 401);
    EXPECT_EQ(royxat(access).holat, 401);
}

TEST(MarkazAuthMuddat, AccessTokenBelgilanganMuddatdaTugaydi_RefreshIshlaydi) {
    MarkazJarayoni m({QStringLiteral("--access-ttl"), QStringLiteral("60")});
    ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();
    auto royxat = [&](const QString& t) {
        return m.sorov("GET", QStringLiteral("/exams/waiting?v=2&limit=1"), std::nullopt, t).holat;
    };
    const auto kir = m.sorov("POST", "/auth/login", kirish("+998900000001", "stansiya1-demo"));
    EXPECT_EQ(kir.obj()["expiresIn"].toInt(), 60);
    const QString access = kir.obj()["accessToken"].toString();
    m.soatniSur(58'000);
    EXPECT_EQ(royxat(access), 200);
    m.soatniSur(3'000);
    EXPECT_EQ(royxat(access), 401);
    const auto yangi = m.sorov("POST", "/auth/refresh", QJsonObject{{"refreshToken", kir.obj()["refreshToken"]}});
    ASSERT_EQ(yangi.holat, 200);
    EXPECT_EQ(royxat(yangi.obj()["accessToken"].toString()), 200);

    EXPECT_EQ(royxat(QString()), 401);
    EXPECT_EQ(royxat(QStringLiteral("uydirma")), 401);
}

TEST_F(MarkazAuth, KopXatoKirish_TelefonVaManzilBoyicha429) {
    using zumrak::markaz::KirishCheklovi;
    const int telefonda = KirishCheklovi::telefonChegarasi.urinish;
    const int manzilda = KirishCheklovi::manzilChegarasi.urinish;
    for (int i = 0; i < telefonda; ++i)
        ASSERT_EQ(m.sorov("POST", "/auth/login", kirish("+998900000001", "notogri")).holat, 401) << i;
    // Even the right password waits now: the reply must not tell which guess was right.
    const auto band = m.sorov("POST", "/auth/login", kirish("+998 90 000 00 01", "stansiya1-demo"));
    EXPECT_EQ(band.holat, 429);
    EXPECT_THAT(shakl::rad(band.json), IsEmpty());
    const int kutish = band.sarlavha("retry-after").toInt();
    EXPECT_GT(kutish, 14 * 60);
    EXPECT_LE(kutish, 15 * 60);
    EXPECT_EQ(band.obj()["message"].toString(),
              QStringLiteral("Ko'p xato urinish. %1 soniyadan keyin urinib ko'ring").arg(kutish));
    // Another telephone from the same address is not held by it.
    EXPECT_EQ(m.sorov("POST", "/auth/login", kirish("+998900000002", "stansiya2-demo")).holat, 200);

    // Failures from one address add up over any telephones (the refused attempt did not count).
    for (int i = telefonda; i < manzilda; ++i)
        ASSERT_EQ(m.sorov("POST", "/auth/login", kirish(QStringLiteral("+99890555%1").arg(i, 4, 10, QChar(u'0')), "x"))
                      .holat,
                  401)
            << i;
    EXPECT_EQ(m.sorov("POST", "/auth/login", kirish("+998900000002", "stansiya2-demo")).holat, 429);

    m.soatniSur(15 * 60 * 1000 + 1000);
    EXPECT_EQ(m.sorov("POST", "/auth/login", kirish("+998900000001", "stansiya1-demo")).holat, 200);
    EXPECT_EQ(m.sorov("POST", "/auth/login", kirish("+998900000002", "stansiya2-demo")).holat, 200);
}

TEST(MarkazKirishCheklovi, SirpanuvchiOynaVaChegaralanganXotira) {
    using zumrak::markaz::KirishCheklovi;
    KirishCheklovi c({3, 1000}, {4, 1000});
    c.urinish("t", "a", 0);
    c.urinish("t", "a", 100);
    c.urinish("t", "a", 200);
    EXPECT_EQ(c.kutishMs("t", "a", 300), 700);
    EXPECT_EQ(c.kutishMs("t", "b", 300), 700);  // the telephone, from any address
    EXPECT_EQ(c.kutishMs("u", "a", 300), 0);    // the address holds 3 of 4
    c.urinish("u", "a", 300);
    EXPECT_EQ(c.kutishMs("v", "a", 400), 600);  // the address is full until its oldest leaves
    EXPECT_EQ(c.kutishMs("v", "b", 400), 0);
    EXPECT_EQ(c.kutishMs("t", "b", 999), 1);
    // The window slides: once the oldest failure leaves, one more try, and a failure refills it.
    EXPECT_EQ(c.kutishMs("t", "b", 1000), 0);
    c.urinish("t", "b", 1000);
    EXPECT_EQ(c.kutishMs("t", "b", 1001), 99);
    // A right password clears its telephone; the address gets only that attempt back.
    c.togri("t", "b");
    EXPECT_EQ(c.kutishMs("t", "z", 1001), 0);

    // With room for three keys, a fourth pushes out the one whose last failure is oldest.
    KirishCheklovi d({1, 1000}, {100, 1000}, 3);
    for (int i = 1; i <= 4; ++i) d.urinish(QStringLiteral("p%1").arg(i), "a", i * 10);
    EXPECT_EQ(d.kutishMs("p1", "a", 50), 0);
    EXPECT_EQ(d.kutishMs("p3", "a", 50), 980);
    EXPECT_EQ(d.kutishMs("p4", "a", 50), 990);
}

TEST(MarkazParol, Pbkdf2_MalumQiymatlarVaOldingiXeshlar) {
    using zumrak::markaz::Hisoblar;
    EXPECT_EQ(Hisoblar::parolXeshi("password", "salt", 1).toHex(),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    EXPECT_EQ(Hisoblar::parolXeshi("password", "salt", 4096).toHex(),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // Digests stored by earlier servers came from Qt's PBKDF2; they must still verify.
    const QByteArray tuz = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QString parol = QStringLiteral("Oʻzbek parol");
    EXPECT_EQ(Hisoblar::parolXeshi(parol, tuz, 2000),
              QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, parol.toUtf8(), tuz, 2000, 32));
}

TEST(MarkazParol, EskiXeshlarOqiladi_KirishdaJoriySongaOtadi) {
    MarkazJarayoni eski;  // digests at the tests' low count
    ASSERT_TRUE(eski.ishlayapti()) << eski.xato().toStdString();
    eski.toxtat();
    auto takror = [&](const char* telefon) {
        zumrak::markaz::Ombor o(eski.baza());
        return o.bitta("SELECT takror FROM hisoblar WHERE telefon = ?", {QString::fromLatin1(telefon)}).toInt();
    };
    ASSERT_EQ(takror("+998900000001"), 1000);

    MarkazJarayoni::Sozlama s;
    s.baza = eski.baza();
    s.tezParol = false;  // the server's own count
    {
        MarkazJarayoni m(s);
        ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();
        EXPECT_FALSE(m.kir().isEmpty());
    }
    EXPECT_EQ(takror("+998900000001"), zumrak::markaz::parolTakroriStandart);
    EXPECT_EQ(zumrak::markaz::parolTakroriStandart, 600'000);
    EXPECT_EQ(takror("+998900000002"), 1000);  // not signed in: left as it was, still readable

    // Both read back under a lower count, and the stronger digest is never weakened.
    s.tezParol = true;
    {
        MarkazJarayoni m(s);
        ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();
        EXPECT_FALSE(m.kir().isEmpty());
        EXPECT_FALSE(m.kir("+998900000002", "stansiya2-demo").isEmpty());
        EXPECT_TRUE(m.kir("+998900000001", "notogri").isEmpty());
    }
    EXPECT_EQ(takror("+998900000001"), zumrak::markaz::parolTakroriStandart);
}

}  // namespace
