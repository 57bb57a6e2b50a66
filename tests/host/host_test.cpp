#include "app/core/fayl.h"
#include "app/theme/shriftlar.h"
#include "host/host_main.h"
#include "host/host_oynasi.h"
#include "host/platforma_boshi.h"
#include "host/tekshiruv.h"
#include "host/yagona_nusxa.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>

#include "kanal/messenger.h"
#include "kanal/usul_kanali.h"

#include <gtest/gtest.h>

namespace zumrak::host {
namespace {

TEST(BuyruqQatori, YordamVersiyaVaQolganlariIlovaga) {
    struct Holat {
        QStringList kirish;
        bool yordam, versiya;
        QStringList ilovaga;
    };
    const std::vector<Holat> jadval = {
        {{}, false, false, {}},
        {{"--help"}, true, false, {}},
        {{"-h", "x"}, true, false, {"x"}},
        {{"--version"}, false, true, {}},
        {{"--demo", "fayl.json"}, false, false, {"--demo", "fayl.json"}},
    };
    for (const auto& h : jadval) {
        const auto q = buyruqQatoriniOqi(h.kirish);
        EXPECT_EQ(q.yordam, h.yordam) << h.kirish.join(' ').toStdString();
        EXPECT_EQ(q.versiya, h.versiya) << h.kirish.join(' ').toStdString();
        EXPECT_EQ(q.ilovaga, h.ilovaga) << h.kirish.join(' ').toStdString();
    }
}

TEST(BuyruqQatori, TekshiruvFayliHostdaQoladi) {
    const auto q = buyruqQatoriniOqi({"x", "--tekshiruv", "h.txt", "y"});
    EXPECT_EQ(q.tekshiruv, "h.txt");
    EXPECT_EQ(q.ilovaga, QStringList({"x", "y"}));
    // Without its file the word is the application's.
    EXPECT_EQ(buyruqQatoriniOqi({"--tekshiruv"}).ilovaga, QStringList({"--tekshiruv"}));
}

TEST(BuyruqQatori, StansiyaYozishHostda) {
    const auto q = buyruqQatoriniOqi({"--stansiya-yoz", "--ustiga", "x"});
    EXPECT_TRUE(q.stansiyaYoz);
    EXPECT_TRUE(q.ustiga);
    EXPECT_EQ(q.ilovaga, QStringList({"x"}));
}

// The installer's step: values from the environment, the exit code tells it what happened.
TEST(StansiyaYozBuyrugi, MuhitdanYozadiSaqlaydiVaRadEtadi) {
#ifdef Q_OS_WIN
    // The support folder comes from the profile there, not from a variable a test can point
    // elsewhere; the installer's own test under Wine runs this command for real.
    GTEST_SKIP() << "support folder not redirectable";
#endif
    QTemporaryDir uy;
    ASSERT_TRUE(uy.isValid());
    const QByteArray eski = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", uy.path().toLocal8Bit());
    qputenv("ZUMRAK_STANSIYA_API", "http://127.0.0.1:3000/api");
    qputenv("ZUMRAK_STANSIYA_NOM", "1-xona \"A\"");
    qputenv("ZUMRAK_STANSIYA_TELEFON", "+998901234567");
    qputenv("ZUMRAK_STANSIYA_PAROL", "p\\1");
    const auto platforma = platformaBoshi();
    const QString fayl = faylYoli(qollabPapkasi(), QStringLiteral("stansiya.json"));
    ASSERT_TRUE(fayl.startsWith(uy.path()));
    EXPECT_EQ(stansiyaYozBuyrugi(*platforma, false), 0);
    QFile f(fayl);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(o.value("nom").toString(), "1-xona \"A\"");
    EXPECT_EQ(o.value("parol").toString(), "p\\1");
    qputenv("ZUMRAK_STANSIYA_NOM", "B");
    EXPECT_EQ(stansiyaYozBuyrugi(*platforma, false), 3) << "an existing file is kept";
    EXPECT_EQ(stansiyaYozBuyrugi(*platforma, true), 0);
    qputenv("ZUMRAK_STANSIYA_TELEFON", "");
    EXPECT_EQ(stansiyaYozBuyrugi(*platforma, true), 2);
    for (const char* k : {"ZUMRAK_STANSIYA_API", "ZUMRAK_STANSIYA_NOM", "ZUMRAK_STANSIYA_TELEFON", "ZUMRAK_STANSIYA_PAROL"})
        qunsetenv(k);
    if (eski.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", eski);
}

TEST(Tekshiruv, HarXizmatningJavobiVaOxiridaTayyor) {
    auto m = std::make_shared<kanal::Messenger>([](std::function<void()> ish) {
        QMetaObject::invokeMethod(qApp, std::move(ish), Qt::QueuedConnection);
    });
    kanal::UsulKanali ovoz(m->host(), "uz.zumrak/exam/ovoz");
    ovoz.setMethodHandler([](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi j) {
        if (c.usul == "holat") j.natija(kanal::Qiymat::map({{"ovozlar", 0}, {"til", "en-US"}}));
    });
    kanal::UsulKanali qulf(m->host(), "uz.zumrak/exam/qulf");
    qulf.setMethodHandler([](const kanal::UsulChaqiruvi&, kanal::UsulJavobi j) {
        j.xato("qulf_xato", std::string("sinov"));
    });
    ASSERT_TRUE(shriftlarniYukla());
    QTemporaryDir papka;
    const QString fayl = papka.filePath("tekshiruv.txt");
    HostOynasi oyna;
    oyna.joylash(new QLabel("salom"));
    tekshiruvniBoshla(fayl, m->ilova(), oyna, QDateTime::currentMSecsSinceEpoch(), 25);
    QStringList qatorlar;
    for (QDeadlineTimer d(10000); !d.hasExpired() && !qatorlar.contains("tayyor");) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QFile f(fayl);
        if (f.open(QIODevice::ReadOnly))
            qatorlar = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    ASSERT_EQ(qatorlar.size(), 7) << qatorlar.join(" | ").toStdString();
    EXPECT_TRUE(qatorlar[0].startsWith("kadr ")) << qatorlar[0].toStdString();
    EXPECT_TRUE(qatorlar[0].endsWith(" kirish 25")) << "the sign-in's wait on the frame's line";
    EXPECT_EQ(qatorlar[1], "oyna 10 10 1280 720 1");
    EXPECT_EQ(qatorlar[2], "shrift 400=Onest/Regular 500=Onest/Medium 600=Onest/SemiBold "
                           "700=Onest/Bold 800=Onest/ExtraBold");
    EXPECT_TRUE(qatorlar.contains(R"(uz.zumrak/exam/ovoz natija {"ovozlar":0,"til":"en-US"})"));
    EXPECT_TRUE(qatorlar.contains("uz.zumrak/exam/qulf xato qulf_xato sinov"));
    EXPECT_TRUE(qatorlar.filter("uz.zumrak/exam/nutq yoq").size() == 1) << "no handler is its own line";
    EXPECT_EQ(qatorlar.last(), "tayyor");
}

TEST(BuyruqQatori, YordamStansiyaFayliningToliqYoliniAytadi) {
    const QString matn = yordamMatni();
    EXPECT_TRUE(matn.contains("--version"));
    EXPECT_TRUE(matn.contains("--tayyorlik"));
    EXPECT_TRUE(matn.contains(QDir::toNativeSeparators("/stansiya.json")) ||
                matn.contains("stansiya.json"));
    const QString yol = matn.section("Stansiya fayli: ", 1).trimmed();
    EXPECT_TRUE(QDir::isAbsolutePath(yol)) << yol.toStdString();
}

TEST(YagonaNusxa, IkkinchisiRadEtiladiBirinchisiKetgachOlinadi) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    auto birinchi = yagonaNusxaniEgalla();
    ASSERT_TRUE(birinchi);
    EXPECT_FALSE(yagonaNusxaniEgalla());
    birinchi.reset();
    EXPECT_TRUE(yagonaNusxaniEgalla());
}

TEST(HostOynasi, BirinchiKadrdanKeyinKorinadi) {
    HostOynasi oyna;
    EXPECT_FALSE(oyna.isVisible()) << "hidden until the root view is placed";
    EXPECT_EQ(oyna.windowTitle(), "Zumrak Exam");
    EXPECT_EQ(oyna.size(), QSize(1280, 720));
    EXPECT_EQ(oyna.pos(), QPoint(10, 10));
    // The frame's callback comes once, after the root view has painted.
    class Sanovchi : public QLabel {
    public:
        using QLabel::QLabel;
        int boyaldi = 0;

    protected:
        void paintEvent(QPaintEvent* e) override {
            ++boyaldi;
            QLabel::paintEvent(e);
        }
    };
    auto* k = new Sanovchi("salom");
    int chaqirildi = 0, ungacha = -1;
    oyna.joylash(k, [&] {
        ++chaqirildi;
        ungacha = k->boyaldi;
    });
    EXPECT_TRUE(oyna.isVisible());
    EXPECT_EQ(k->parentWidget(), &oyna);
    for (QDeadlineTimer d(5000); !d.hasExpired() && chaqirildi == 0;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    k->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(chaqirildi, 1);
    EXPECT_GE(ungacha, 1) << "called before the frame was drawn";
}

}  // namespace
}  // namespace zumrak::host
