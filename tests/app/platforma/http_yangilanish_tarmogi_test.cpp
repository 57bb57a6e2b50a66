// The update client against a real server on 127.0.0.1: what it asks, how it reads each status,
// the time limits of its own, and the download streamed to disk and cut off at the limit.
#include "app/core/aloqa_xatosi.h"
#include "app/core/stansiya.h"
#include "app/platforma/http_yangilanish_tarmogi.h"
#include "app/platforma/yangilanish_tizimi.h"
#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_server.h"
#include "sinov_zip.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using sinov::SinovJavob;
using sinov::SinovServer;
using X = SinovJavob::Xulq;

// Short limits so that stalls end quickly on the real clock.
constexpr YangilanishMuddatlari tez{600, 600, 600, 600};

template <class F>
AloqaXatosi aloqaXatosi(F&& f) {
    try {
        f();
    } catch (const AloqaXatosi& x) {
        return x;
    }
    ADD_FAILURE() << "no AloqaXatosi";
    return AloqaXatosi(AloqaXatoTuri::oflayn, QString());
}

TEST(HttpYangilanishTarmogi, ManifestIsAskedWithoutCacheOrToken) {
    SinovServer server;
    const QJsonObject m{{"version", "0.1.10"}};
    server.navbat(QStringLiteral("/api/app/exam/latest"), SinovJavob::json(200, m));
    HttpYangilanishTarmogi tarmoq(server.asos(QStringLiteral("/api/")), tez);
    EXPECT_EQ(sinov::kutibOl(tarmoq.manifest()), QJsonValue(m));
    ASSERT_EQ(server.sorovlar().size(), 1);
    const auto& k = server.sorovlar().first();
    EXPECT_EQ(k.usul, "GET");
    EXPECT_EQ(k.yol, QStringLiteral("/api/app/exam/latest"));
    EXPECT_EQ(k.sarlavha("cache-control"), "no-cache");
    EXPECT_EQ(k.sarlavhaSoni("authorization"), 0);
}

TEST(HttpYangilanishTarmogi, ManifestStatusesAndBodies) {
    SinovServer server;
    HttpYangilanishTarmogi tarmoq(server.asos(), tez);
    const QString yol = QStringLiteral("/api/app/exam/latest");

    server.navbat(yol, SinovJavob::matn(404, "{\"error\":\"yo'q\"}"));
    EXPECT_EQ(sinov::kutibOl(tarmoq.manifest()), std::nullopt) << "nothing published";

    server.navbat(yol, SinovJavob::matn(200, "[1, \"a\"]"));
    EXPECT_TRUE(sinov::kutibOl(tarmoq.manifest())->isArray()) << "any JSON is handed on to the rules";

    for (int holat : {500, 401, 503}) {
        server.navbat(yol, SinovJavob::matn(holat, "x"));
        const AloqaXatosi x = aloqaXatosi([&] { sinov::kutibOl(tarmoq.manifest()); });
        EXPECT_EQ(x.xabar, "manifest HTTP " + QString::number(holat));
    }

    struct Hol {
        QByteArray tana;
        const char* xabar;
    } hollar[] = {
        {"<html>", "manifest JSON emas"},
        {"{\"version\":\"\xC3\x28\"}", "noto'g'ri UTF-8 ketma-ketligi"},
        {QByteArray(HttpYangilanishTarmogi::manifestChegarasi + 1, ' '), "manifest juda katta"},
    };
    for (const auto& h : hollar) {
        server.navbat(yol, SinovJavob::matn(200, h.tana));
        try {
            sinov::kutibOl(tarmoq.manifest());
            ADD_FAILURE() << h.xabar;
        } catch (const YangilanishXatosi& x) {
            EXPECT_EQ(x.xabar(), QString::fromUtf8(h.xabar));
        }
    }
}

// A stalled server must not keep the updater busy: every phase has a limit of its own.
TEST(HttpYangilanishTarmogi, AStalledServerFailsTheExchangeWithinItsLimit) {
    for (X xulq : {X::holatdanOldinJim, X::tanaOrtasidaJim}) {
        SinovServer server;
        server.standart(SinovJavob::qiliq(xulq, 200, QByteArray(4000, 'z')));
        HttpYangilanishTarmogi tarmoq(server.asos(), tez);
        QElapsedTimer t;
        t.start();
        aloqaXatosi([&] { sinov::kutibOl(tarmoq.manifest(), 5000); });
        QTemporaryDir papka;
        const QString maqsad = papka.filePath(QStringLiteral("z.zip"));
        aloqaXatosi([&] { sinov::kutibOl(tarmoq.yukla(QStringLiteral("z.zip"), maqsad, 4000), 5000); });
        EXPECT_LT(t.elapsed(), 4000);
        EXPECT_FALSE(QFileInfo::exists(maqsad)) << "a broken download leaves nothing behind";
    }
    // The silence limit of a download restarts with every piece; only the manifest has a total.
    EXPECT_EQ(YangilanishMuddatlari{}.jimlikMs, 60000);
}

TEST(HttpYangilanishTarmogi, DownloadIsStreamedIntoTheFileUnderItsEncodedName) {
    SinovServer server;
    QByteArray tana(3 * 1024 * 1024 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < tana.size(); ++i) tana[i] = char(i * 31 % 251);
    server.standart(SinovJavob::matn(200, tana));
    HttpYangilanishTarmogi tarmoq(server.asos(), tez);
    QTemporaryDir papka;
    const QString maqsad = papka.filePath(QStringLiteral("z.zip"));
    sinov::kutibOl(tarmoq.yukla(QStringLiteral("zumrak-exam-0.1.10.zip"), maqsad, tana.size()), 10000);
    EXPECT_EQ(sinov::fayldanOqi(maqsad), tana);

    sinov::kutibOl(tarmoq.yukla(QStringLiteral("a b/c?.zip"), maqsad, tana.size()), 10000);
    ASSERT_EQ(server.sorovlar().size(), 2);
    EXPECT_EQ(server.sorovlar()[0].yol, QStringLiteral("/api/app/exam/files/zumrak-exam-0.1.10.zip"));
    EXPECT_EQ(server.sorovlar()[0].sarlavhaSoni("authorization"), 0);
    EXPECT_EQ(server.sorovlar()[1].yol, QStringLiteral("/api/app/exam/files/a%20b%2Fc%3F.zip"));
}

TEST(HttpYangilanishTarmogi, ABodyLongerThanTheLimitIsCutOffOneByteLater) {
    SinovServer server;
    server.standart(SinovJavob::matn(200, QByteArray(2 * 1024 * 1024, 'x')));
    HttpYangilanishTarmogi tarmoq(server.asos(), tez);
    QTemporaryDir papka;
    const QString maqsad = papka.filePath(QStringLiteral("z.zip"));
    for (qint64 chegara : {0, 1, 1000, 65536, 2 * 1024 * 1024 - 1}) {
        sinov::kutibOl(tarmoq.yukla(QStringLiteral("z.zip"), maqsad, chegara), 10000);
        EXPECT_EQ(QFileInfo(maqsad).size(), chegara + 1) << chegara;
    }
}

TEST(HttpYangilanishTarmogi, DownloadStatusOtherThan200IsAnHttpErrorAndLeavesNoFile) {
    SinovServer server;
    HttpYangilanishTarmogi tarmoq(server.asos(), tez);
    QTemporaryDir papka;
    const QString maqsad = papka.filePath(QStringLiteral("z.zip"));
    for (int holat : {404, 500}) {
        ASSERT_TRUE(sinov::faylgaYoz(maqsad, "eski"));
        server.standart(SinovJavob::matn(holat, "yo'q"));
        const AloqaXatosi x = aloqaXatosi([&] { sinov::kutibOl(tarmoq.yukla(QStringLiteral("z.zip"), maqsad, 100)); });
        EXPECT_EQ(x.xabar, "fayl HTTP " + QString::number(holat));
        EXPECT_FALSE(QFileInfo::exists(maqsad));
    }
    server.standart(SinovJavob::qiliq(X::tanaOrtasidaYop, 200, QByteArray(5000, 'y')));
    aloqaXatosi([&] { sinov::kutibOl(tarmoq.yukla(QStringLiteral("z.zip"), maqsad, 5000)); });
    EXPECT_FALSE(QFileInfo::exists(maqsad));
}

TEST(YangilanishAsosi, TheBuiltInBaseUnlessATestBuildIsToldOtherwise) {
    const QByteArray eski = qgetenv("ZUMRAK_YANGILANISH_ASOSI");
    qunsetenv("ZUMRAK_YANGILANISH_ASOSI");
    EXPECT_EQ(yangilanishAsosi(), standartApi());
    EXPECT_TRUE(yangilanishAsosi().path().endsWith(QStringLiteral("/test/api")));
    qputenv("ZUMRAK_YANGILANISH_ASOSI", "http://127.0.0.1:4321/api");
#ifdef ZUMRAK_YANGILANISH_MUHITI
    EXPECT_EQ(yangilanishAsosi(), QUrl(QStringLiteral("http://127.0.0.1:4321/api")));
#else
    EXPECT_EQ(yangilanishAsosi(), standartApi()) << "a release build has no switch";
#endif
    qputenv("ZUMRAK_YANGILANISH_ASOSI", "ftp://x/y");
    EXPECT_EQ(yangilanishAsosi(), standartApi());
    if (eski.isNull())
        qunsetenv("ZUMRAK_YANGILANISH_ASOSI");
    else
        qputenv("ZUMRAK_YANGILANISH_ASOSI", eski);
}

}  // namespace
}  // namespace zumrak
