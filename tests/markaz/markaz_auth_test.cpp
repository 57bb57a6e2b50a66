// Station accounts and tokens against a running server.
#include "markaz_jarayoni.h"
#include "shakl.h"

#include <QJsonArray>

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

}  // namespace
