#include "host/host_main.h"
#include "host/host_oynasi.h"
#include "host/yagona_nusxa.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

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

TEST(BuyruqQatori, YordamStansiyaFayliningToliqYoliniAytadi) {
    const QString matn = yordamMatni();
    EXPECT_TRUE(matn.contains("--version"));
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
    auto* k = new QLabel("salom");
    oyna.joylash(k);
    EXPECT_TRUE(oyna.isVisible());
    EXPECT_EQ(k->parentWidget(), &oyna);
}

}  // namespace
}  // namespace zumrak::host
