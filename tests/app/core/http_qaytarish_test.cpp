// The single resend after a refreshed 401, through a real session and a real server.
#include "app/core/http_mijoz.h"
#include "app/core/stansiya_sessiyasi.h"

#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_server.h"
#include "ortaq/virtual_vaqt.h"

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using sinov::KelganSorov;
using sinov::SinovJavob;
using sinov::SinovServer;

const QString examYoli = QStringLiteral("/api/exams/7/answer");
const QString refreshYoli = QStringLiteral("/api/auth/refresh");

SinovJavob tokenlar(const QString& access, const QString& refresh) {
    return SinovJavob::json(200, QJsonObject{{"accessToken", access},
                                             {"refreshToken", refresh},
                                             {"user", QJsonObject{{"role", "EXAM_STATION"}}}});
}

class Qaytarish : public ::testing::Test {
protected:
    void SetUp() override {
        v = sinov::VirtualVaqt::ornat();
        // The exam endpoint takes only the renewed token.
        server.ishlovchi = [](const KelganSorov& k) -> std::optional<SinovJavob> {
            if (k.yol != examYoli) return std::nullopt;
            if (k.sarlavha("authorization") == "Bearer A2")
                return SinovJavob::json(200, QJsonObject{{"ok", true}});
            return SinovJavob::json(401, QJsonObject{{"message", "Unauthorized"}});
        };
    }
    void TearDown() override {
        stansiya.sessiya.reset();
        VaqtManbai::ornat(nullptr);
    }

    // A station signed in with A1/R1; `parol` is what the station file held.
    void kirgan(std::optional<QString> parol = QStringLiteral("p")) {
        stansiya.api = server.asos();
        stansiya.sessiya = std::make_shared<StansiyaSessiyasi>(
            parol, std::make_shared<HttpAuthTarmoq>(server.asos()), QStringLiteral("+998"));
        server.navbat(QStringLiteral("/api/auth/login"), tokenlar("A1", "R1"));
        sinov::kutibOl(stansiya.sessiya->kir(QStringLiteral("p")));
        ASSERT_EQ(stansiya.joriyToken(), QStringLiteral("A1"));
    }

    static HttpSorov javobSorovi() {
        HttpSorov s;
        s.usul = "POST";
        s.yol = QStringLiteral("/exams/7/answer");
        s.jsonTana = jsonYoz(TartibliObyekt{{QStringLiteral("optionIndex"), 2}});
        return s;
    }

    QList<KelganSorov> examlar() const { return server.sorovlar(examYoli); }

    std::shared_ptr<sinov::VirtualVaqt> v;
    SinovServer server;
    Stansiya stansiya;
};

TEST_F(Qaytarish, ResendsTheSameRequestOnceWithTheRenewedToken) {
    kirgan();
    server.navbat(refreshYoli, tokenlar("A2", "R2"));
    HttpMijoz m(stansiya.api, HttpMuddatlar{});
    const HttpJavob j = sinov::kutibOl(m.yuborQaytarib(javobSorovi(), stansiya));
    EXPECT_EQ(j.holat, 200);
    ASSERT_EQ(examlar().size(), 2);
    EXPECT_EQ(examlar()[0].sarlavha("authorization"), "Bearer A1");
    EXPECT_EQ(examlar()[1].sarlavha("authorization"), "Bearer A2");
    EXPECT_EQ(examlar()[1].usul, examlar()[0].usul);
    EXPECT_EQ(examlar()[1].tana, examlar()[0].tana);
    EXPECT_EQ(examlar()[1].tana, QByteArray(R"({"optionIndex":2})"));
    EXPECT_EQ(server.sorovlar(refreshYoli).size(), 1);
}

TEST_F(Qaytarish, A401OnTheResendIsFinal) {
    kirgan();
    server.navbat(refreshYoli, tokenlar("A3", "R3"));  // renewed, yet still refused
    HttpMijoz m(stansiya.api, HttpMuddatlar{});
    const HttpJavob j = sinov::kutibOl(m.yuborQaytarib(javobSorovi(), stansiya));
    EXPECT_EQ(j.holat, 401);
    EXPECT_EQ(j.matn, QStringLiteral("{\"message\":\"Unauthorized\"}"));
    EXPECT_EQ(examlar().size(), 2);
    EXPECT_EQ(server.sorovlar(refreshYoli).size(), 1);
}

TEST_F(Qaytarish, NoResendWithoutSomethingToRenew) {
    HttpMijoz m(server.asos(), HttpMuddatlar{});
    // No session at all.
    stansiya.api = server.asos();
    EXPECT_EQ(sinov::kutibOl(m.yuborQaytarib(javobSorovi(), stansiya)).holat, 401);
    // A session that never signed in has no refresh token.
    stansiya.sessiya = std::make_shared<StansiyaSessiyasi>(
        std::nullopt, std::make_shared<HttpAuthTarmoq>(server.asos()), QStringLiteral("+998"));
    EXPECT_EQ(sinov::kutibOl(m.yuborQaytarib(javobSorovi(), stansiya)).holat, 401);
    EXPECT_FALSE(sinov::kutibOl(qaytarishKerak(stansiya, 401, std::nullopt)));
    EXPECT_EQ(examlar().size(), 2);
    for (const auto& k : examlar()) EXPECT_EQ(k.sarlavhaSoni("authorization"), 0);
    EXPECT_TRUE(server.sorovlar(refreshYoli).isEmpty());
}

TEST_F(Qaytarish, OnlyA401AsksForRenewal) {
    kirgan();
    for (int holat : {200, 403, 404, 500})
        EXPECT_FALSE(sinov::kutibOl(qaytarishKerak(stansiya, holat, QStringLiteral("A0"))));
    EXPECT_TRUE(server.sorovlar(refreshYoli).isEmpty());
}

TEST_F(Qaytarish, TwoConcurrent401sMakeOneRefreshRequest) {
    kirgan();
    SinovJavob yangi = tokenlar("A2", "R2");
    yangi.ushla = true;
    server.navbat(refreshYoli, yangi);
    HttpMijoz m(stansiya.api, HttpMuddatlar{});
    std::optional<int> birinchi, ikkinchi;
    auto yubor = [](HttpMijoz* m, Stansiya s, std::optional<int>* natija) -> QCoro::Task<> {
        *natija = (co_await m->yuborQaytarib(javobSorovi(), s)).holat;
    };
    yolgaQoy(yubor(&m, stansiya, &birinchi));
    yolgaQoy(yubor(&m, stansiya, &ikkinchi));
    ASSERT_TRUE(sinov::shartniKut([&] { return server.ushlanganSoni() == 1 && examlar().size() == 2; }));
    // Give the second 401 time to reach the session while the refresh is held.
    sinov::shartniKut([] { return false; }, 200);
    server.qoyibYubor();
    ASSERT_TRUE(sinov::shartniKut([&] { return birinchi && ikkinchi; }));
    EXPECT_EQ(*birinchi, 200);
    EXPECT_EQ(*ikkinchi, 200);
    EXPECT_EQ(server.sorovlar(refreshYoli).size(), 1);
    ASSERT_EQ(examlar().size(), 4);
    EXPECT_EQ(examlar()[2].sarlavha("authorization"), "Bearer A2");
    EXPECT_EQ(examlar()[3].sarlavha("authorization"), "Bearer A2");
}

TEST_F(Qaytarish, AnEndedSessionSendsWithoutABearer) {
    kirgan(std::nullopt);
    server.navbat(refreshYoli, SinovJavob::json(403, QJsonObject{}));
    HttpMijoz m(stansiya.api, HttpMuddatlar{});
    EXPECT_EQ(sinov::kutibOl(m.yuborQaytarib(javobSorovi(), stansiya)).holat, 401);
    EXPECT_FALSE(stansiya.joriyToken().has_value());
    EXPECT_EQ(sinov::kutibOl(m.yuborQaytarib(javobSorovi(), stansiya)).holat, 401);
    ASSERT_EQ(examlar().size(), 2);
    EXPECT_EQ(examlar()[0].sarlavha("authorization"), "Bearer A1");
    EXPECT_EQ(examlar()[1].sarlavhaSoni("authorization"), 0);
    EXPECT_EQ(server.sorovlar(refreshYoli).size(), 1);
    EXPECT_TRUE(server.sorovlar(QStringLiteral("/api/auth/login")).size() == 1);
}

}  // namespace
}  // namespace zumrak
