// Startup signs the station in by itself and never waits on the server for long.
#include "app/core/fayl.h"
#include "app/core/http_mijoz.h"
#include "app/core/reyestr.h"
#include "app/core/stansiya_sessiyasi.h"
#include "app/ilova.h"
#include "app/platforma/exam_yangilanish.h"
#include "app/platforma/http_ovoz_manba.h"
#include "app/platforma/ovoz.h"

#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_server.h"
#include "ortaq/virtual_vaqt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using sinov::SinovJavob;
using sinov::SinovServer;

class IlovaKirish : public ::testing::Test {
protected:
    void SetUp() override {
        v = sinov::VirtualVaqt::ornat();
        sharoit.papka = papka.path();
        sharoit.reyestr = reyestr;
        // The updater stays on this machine: a closed port and a private staging folder.
        sharoit.yangilanishAsosi = QUrl(QStringLiteral("http://127.0.0.1:1/api"));
        sharoit.yangilanishTizimi = standartYangilanishTizimi(papka.filePath(QStringLiteral("yangilanish")));
        sharoit.korsat = [this](QWidget* w) { korsatilgan.reset(w); };
    }
    void TearDown() override {
        // The updater's first check starts on the loop's next turn and asks a closed port: it is
        // let to end (refused) before everything goes, or its frame is left waiting for good.
        if (const auto yangilanish = reyestr->oqi(examYangilanishProvider)) {
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(sinov::shartniKut(
                [&] { return yangilanish->holat() != YangilanishHolati::tekshirilmoqda; }));
        }
        korsatilgan.reset();
        sharoit = {};
        reyestr.reset();
        VaqtManbai::ornat(nullptr);
    }

    void stansiyaFayli(const QJsonObject& o) {
        QFile f(faylYoli(papka.path(), QStringLiteral("stansiya.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(o).toJson());
    }

    std::shared_ptr<sinov::VirtualVaqt> v;
    SinovServer server;
    QTemporaryDir papka;
    std::shared_ptr<Reyestr> reyestr = std::make_shared<Reyestr>();
    IlovaSharoiti sharoit;
    std::unique_ptr<QWidget> korsatilgan;
};

TEST_F(IlovaKirish, SignsInFromTheStationFileBeforeTheUiStarts) {
    stansiyaFayli({{"api", server.asos().toString() + "//"},
                   {"nom", "1-xona"},
                   {"telefon", " +998901112233 "},
                   {"parol", "stansiya-siri"}});
    server.navbat(QStringLiteral("/api/auth/login"),
                  SinovJavob::json(200, QJsonObject{{"accessToken", "A1"},
                                                    {"refreshToken", "R1"},
                                                    {"user", QJsonObject{{"role", "EXAM_STATION"}}}}));
    sinov::kutibOl(ilovaMain(sharoit));

    ASSERT_TRUE(korsatilgan);
    const auto sessiya = reyestr->oqi(sessiyaProvider);
    ASSERT_TRUE(sessiya);
    EXPECT_EQ(sessiya->joriyToken(), QStringLiteral("A1"));
    ASSERT_EQ(server.sorovlar().size(), 1);
    EXPECT_EQ(server.sorovlar().first().json().value("phone"), QStringLiteral("+998901112233"));
    EXPECT_EQ(server.sorovlar().first().json().value("password"), QStringLiteral("stansiya-siri"));
}

TEST_F(IlovaKirish, TheVoiceClientFetchesRecordedVoiceWithTheSessionsToken) {
    stansiyaFayli({{"api", server.asos().toString()}, {"telefon", "+998"}, {"parol", "p"}});
    server.navbat(QStringLiteral("/api/auth/login"),
                  SinovJavob::json(200, QJsonObject{{"accessToken", "A1"},
                                                    {"refreshToken", "R1"},
                                                    {"user", QJsonObject{{"role", "EXAM_STATION"}}}}));
    SinovJavob mp3 = SinovJavob::matn(200, QByteArray("ID3\x04\x00\x00\x00\x00\x00\x21", 10));
    mp3.sarlavhalar = {{"Content-Type", "audio/mpeg"}};
    server.navbat(QStringLiteral("/api/ovoz"), mp3);
    sinov::kutibOl(ilovaMain(sharoit));

    // No host plays it here; the download alone shows what the client was built on.
    const auto ovoz = reyestr->oqi(ovozProvider);
    ASSERT_TRUE(ovoz);
    sinov::kutibOl(ovoz->oqi(QStringLiteral("Hello"), QStringLiteral("en-US")));
    const auto yuklash = server.sorovlar(QStringLiteral("/api/ovoz"));
    ASSERT_EQ(yuklash.size(), 1);
    EXPECT_EQ(yuklash.first().sarlavha("authorization"), "Bearer A1");
    const QDir kesh(faylYoli(papka.path(), QStringLiteral("ovoz")));
    EXPECT_EQ(kesh.entryList(QDir::Files), QStringList{ovozFayliNomi(QStringLiteral("Hello"), {})});
}

TEST_F(IlovaKirish, StartsTheUiAfterSixSecondsWhenTheServerNeverAnswers) {
    stansiyaFayli({{"api", server.asos().toString()}, {"telefon", "+998"}, {"parol", "p"}});
    server.standart(SinovJavob::qiliq(SinovJavob::Xulq::holatdanOldinJim));
    yolgaQoy(ilovaMain(sharoit), "ilovaMain");
    ASSERT_TRUE(sinov::shartniKut([&] { return server.sorovlar().size() == 1; }));
    // Hazard: moving virtual time before the client knows its request went out would run out
    // its open time-out instead.
    ASSERT_TRUE(sinov::shartniKut([] { return ochilayotganlar() == 0; }));
    v->oldinga(5'999);
    EXPECT_FALSE(korsatilgan);
    v->oldinga(1);
    ASSERT_TRUE(korsatilgan);
    // The sign-in goes on in the background; services see no token until it succeeds.
    const auto sessiya = reyestr->oqi(sessiyaProvider);
    ASSERT_TRUE(sessiya);
    EXPECT_TRUE(sessiya->kirilmoqda());
    EXPECT_FALSE(sessiya->joriyToken().has_value());
}

TEST_F(IlovaKirish, WithoutAStationFileNoSignInIsSent) {
    sinov::kutibOl(ilovaMain(sharoit));
    ASSERT_TRUE(korsatilgan);
    const auto sessiya = reyestr->oqi(sessiyaProvider);
    ASSERT_TRUE(sessiya);
    EXPECT_FALSE(sessiya->joriyToken().has_value());
    EXPECT_FALSE(sessiya->kirilmoqda());
    EXPECT_FALSE(sessiya->navbatdaTaymerBor());
}

}  // namespace
}  // namespace zumrak
