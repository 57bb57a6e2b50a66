// The host's own end after its event loop, with the work a close can meet still in flight:
// startup waiting for the sign-in, or a running station with a token refresh, a voice
// download, the list's first load and an exam start all waiting on the server. Everything must
// end while the application object lives (run under the sanitizers, a late destructor shows).
#include "app/core/http_mijoz.h"
#include "app/core/reyestr.h"
#include "app/core/stansiya_sessiyasi.h"
#include "app/core/vaqt_manbai.h"
#include "app/exam/exam_boshqaruvi.h"
#include "app/ilova.h"
#include "app/platforma/exam_qulfi.h"
#include "app/royxat/royxat_boshqaruv.h"
#include "app/royxat/tester_manba.h"
#include "host/host_jarayoni.h"
#include "host/host_oynasi.h"
#include "host/platforma_boshi.h"

#include "ortaq/sinov_server.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zumrak::host {
namespace {

using sinov::SinovJavob;
using sinov::SinovServer;

class HostYopilishi : public ::testing::Test {
protected:
    void SetUp() override {
        QFile f(papka.filePath(QStringLiteral("stansiya.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"api", server.asos().toString()},
                                          {"telefon", "+998900000001"},
                                          {"parol", "p"}})
                    .toJson());
        sharoit.papka = papka.path();
        sharoit.korsat = [this](QWidget* w) { ildiz = w; };
        // As the host starts: the platform's own steps (COM on Windows) before the services.
        platforma->comniOch();
    }
    void TearDown() override {
        // The close shuts the network for the process; the next test needs it.
        tarmoqniOch();
    }

    static SinovJavob kirish() {
        return SinovJavob::json(200, QJsonObject{{"accessToken", "A1"},
                                                 {"refreshToken", "R1"},
                                                 {"user", QJsonObject{{"role", "EXAM_STATION"}}}});
    }
    static SinovJavob jim() { return SinovJavob::qiliq(SinovJavob::Xulq::holatdanOldinJim); }

    std::unique_ptr<PlatformaBoshi> platforma = platformaBoshi();
    SinovServer server;
    QTemporaryDir papka;
    IlovaSharoiti sharoit;
    QPointer<QWidget> ildiz;
};

TEST_F(HostYopilishi, KirishKutilayotgandaYopilsaHechNarsaQurilmaydi) {
    server.standart(jim());
    HostJarayoni host(platforma.get());
    host.ilovaniBoshla(sharoit);
    ASSERT_TRUE(sinov::shartniKut([&] { return server.sorovlar().size() == 1; }));
    host.yop();
    EXPECT_FALSE(ildiz) << "startup stops once the host closes";
    sinov::shartniKut([] { return false; }, 300);
    EXPECT_EQ(server.sorovlar().size(), 1) << "no sign-in again";
}

TEST_F(HostYopilishi, YoldagiIshlarBilanYopilishTartibli) {
    server.navbat(QStringLiteral("/api/auth/login"), kirish());
    server.standart(jim());  // refresh, voice, list and exam start all wait for ever

    HostJarayoni host(platforma.get());
    host.ilovaniBoshla(sharoit);
    ASSERT_TRUE(sinov::shartniKut([&] { return !ildiz.isNull(); }));
    Reyestr& r = Reyestr::joriy();

    std::shared_ptr<StansiyaSessiyasi> sessiya = r.oqi(sessiyaProvider);
    ASSERT_TRUE(sessiya && sessiya->joriyToken());
    yolgaQoy([](std::shared_ptr<StansiyaSessiyasi> s) -> QCoro::Task<> {
        co_await s->yangila();
    }(sessiya), "yangilash");
    yolgaQoy([](std::shared_ptr<Ovoz> o) -> QCoro::Task<> {
        co_await o->oqi(QStringLiteral("Hello"), QStringLiteral("en-US"));
    }(r.oqi(ovozProvider)), "ovoz");
    std::weak_ptr<RoyxatBoshqaruv> royxat = r.oqi(royxatProvider);

    // The exam screen owns its controller inside the root view.
    Oquvchi oquvchi;
    oquvchi.studentId = QStringLiteral("s1");
    QPointer<ExamBoshqaruvi> exam =
        new ExamBoshqaruvi(r.oqi(examManbaProvider), r.oqi(nutqProvider), oquvchi,
                           r.oqi(ovozProvider), r.oqi(examQulfiProvider), {}, {}, ildiz.data());
    exam->boshla();

    const QStringList kutilgan = {"/api/auth/refresh", "/api/ovoz", "/api/exams/waiting",
                                  "/api/exams/start"};
    ASSERT_TRUE(sinov::shartniKut([&] {
        for (const QString& yol : kutilgan)
            if (server.sorovlar(yol).isEmpty()) return false;
        return true;
    }, 10000));

    const std::weak_ptr<StansiyaSessiyasi> sessiyaIzi = sessiya;
    sessiya.reset();
    host.yop();

    EXPECT_TRUE(exam.isNull()) << "the exam goes with the root view";
    EXPECT_TRUE(ildiz.isNull());
    EXPECT_TRUE(sessiyaIzi.expired()) << "the session and its timer go with the registry";
    EXPECT_TRUE(royxat.expired());
    const int sorovlar = static_cast<int>(server.sorovlar().size());
    sinov::shartniKut([] { return false; }, 300);
    EXPECT_EQ(server.sorovlar().size(), sorovlar) << "nothing is sent after the close";
}

}  // namespace
}  // namespace zumrak::host
