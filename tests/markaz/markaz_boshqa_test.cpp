// Audio, update files and startup failures of the server; pure helpers of the list and judging.
#include "markaz_jarayoni.h"
#include "shakl.h"

#include "markaz/baholash.h"
#include "markaz/kutish_royxati.h"
#include "markaz/rad.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using zumrak::sinov::MarkazJarayoni;
using zumrak::sinov::markazniYurgiz;
namespace shakl = zumrak::sinov::shakl;

namespace {

// What the station accepts as MP3: an ID3 tag or an MPEG frame header.
bool mp3mi(const QByteArray& b) {
    if (b.size() < 8) return false;
    if (b.startsWith("ID3")) return true;
    return quint8(b[0]) == 0xFF && (quint8(b[1]) & 0xE0) == 0xE0;
}

TEST(MarkazOvoz, MatndanMp3_KeshlanadiBoshMatn400) {
    if (QStandardPaths::findExecutable("espeak-ng").isEmpty() || QStandardPaths::findExecutable("lame").isEmpty())
        GTEST_SKIP() << "espeak-ng yoki lame o'rnatilmagan";
    MarkazJarayoni m;
    ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();
    const QString token = m.kir();

    for (const QString matn : {"Nice to meet you.", "Men maktabga boraman"}) {
        const auto j = m.sorov("POST", "/ovoz", QJsonObject{{"matn", matn}}, token);
        ASSERT_EQ(j.holat, 200) << j.tana.toStdString();
        EXPECT_EQ(j.turi, "audio/mpeg");
        EXPECT_TRUE(mp3mi(j.tana)) << matn.toStdString();
        // The same text comes from the cache, byte for byte.
        EXPECT_EQ(m.sorov("POST", "/ovoz", QJsonObject{{"matn", matn}}, token).tana, j.tana);
    }
    EXPECT_EQ(QDir(m.papka() + "/markaz.db-ovoz").entryList({"*.mp3"}, QDir::Files).size(), 2);

    const auto bosh = m.sorov("POST", "/ovoz", QJsonObject{{"matn", "  \n "}}, token);
    EXPECT_EQ(bosh.holat, 400);
    EXPECT_THAT(shakl::rad(bosh.json), IsEmpty());
    EXPECT_EQ(m.sorov("POST", "/ovoz", QJsonObject{{"matn", "Hello"}}).holat, 401);
}

TEST(MarkazYangilanish, EngYangiZipManifesti_FaylVaYolTashqarisi) {
    MarkazJarayoni bosh;
    ASSERT_TRUE(bosh.ishlayapti()) << bosh.xato().toStdString();
    EXPECT_EQ(bosh.sorov("GET", "/app/exam/latest").holat, 404);

    QTemporaryDir papka;
    const QByteArray zip = QByteArray(3000, 'z') + "oxiri";
    for (const QString nom : {"zumrak-exam-0.1.9.zip", "zumrak-exam-0.1.10.zip", "zumrak-exam-0.2.zip"}) {
        QFile f(papka.filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zip);
    }
    MarkazJarayoni m({"--updates", papka.path()});
    ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();
    const auto man = m.sorov("GET", "/app/exam/latest");
    ASSERT_EQ(man.holat, 200);
    // 0.1.10 is newer than 0.1.9; a name that is not X.Y.Z is not published.
    EXPECT_EQ(man.obj()["version"].toString(), "0.1.10");
    EXPECT_EQ(man.obj()["file"].toString(), "zumrak-exam-0.1.10.zip");
    EXPECT_EQ(man.obj()["sizeBytes"].toInt(), zip.size());
    EXPECT_EQ(man.obj()["sha256"].toString(),
              QCryptographicHash::hash(zip, QCryptographicHash::Sha256).toHex());

    const auto fayl = m.sorov("GET", "/app/exam/files/zumrak-exam-0.1.10.zip");
    EXPECT_EQ(fayl.holat, 200);
    EXPECT_EQ(fayl.tana, zip);
    EXPECT_EQ(m.sorov("GET", "/app/exam/files/..%2Fmarkaz.db").holat, 404);
    EXPECT_EQ(m.sorov("GET", "/app/exam/files/zumrak-exam-9.9.9.zip").holat, 404);
}

TEST(MarkazIshgaTushish, AniqXatolar) {
    QTemporaryDir papka;
    const QString baza = papka.filePath("b.db");

    const auto argument = markazniYurgiz({"--db", baza, "--port", "yuz"});
    EXPECT_EQ(argument.kod, 2);
    EXPECT_THAT(argument.xatoMatni.toStdString(), HasSubstr("--port"));
    EXPECT_EQ(markazniYurgiz({"--port", "3000"}).kod, 2);
    EXPECT_EQ(markazniYurgiz({"--db", baza, "--nimadir"}).kod, 2);

    QFile buzuq(papka.filePath("buzuq.db"));
    ASSERT_TRUE(buzuq.open(QIODevice::WriteOnly));
    buzuq.write(QByteArray(4096, 'x'));
    buzuq.close();
    const auto ochilmadi = markazniYurgiz({"--db", buzuq.fileName(), "--port", "0"});
    EXPECT_EQ(ochilmadi.kod, 1);
    EXPECT_THAT(ochilmadi.xatoMatni.toStdString(), HasSubstr("buzuq.db"));

    QTcpServer band;
    ASSERT_TRUE(band.listen(QHostAddress::LocalHost, 0));
    const auto port = markazniYurgiz({"--db", baza, "--port", QString::number(band.serverPort())});
    EXPECT_EQ(port.kod, 1);
    EXPECT_THAT(port.xatoMatni.toStdString(), HasSubstr(std::to_string(band.serverPort())));

    // The database now holds the seed; seeding again would mix two centres.
    ASSERT_EQ(markazniYurgiz({"--db", baza, "--seed", "--port", QString::number(band.serverPort())}).kod, 1);
    const auto ikkinchi = markazniYurgiz({"--db", baza, "--seed", "--port", "0"});
    EXPECT_EQ(ikkinchi.kod, 1);
    EXPECT_THAT(ikkinchi.xatoMatni.toStdString(), HasSubstr("--seed"));
}

TEST(MarkazIshgaTushish, SinovYollariFaqatLoopbackda) {
    // Hazard: the clock mover and the answer peek reachable from the exam room's network.
    QTemporaryDir papka;
    for (const QString manzil : {"0.0.0.0", "::", "192.168.1.10"}) {
        const auto y = markazniYurgiz({"--db", papka.filePath("b.db"), "--port", "0", "--sinov", "--host", manzil});
        EXPECT_EQ(y.kod, 2) << manzil.toStdString();
        EXPECT_THAT(y.xatoMatni.toStdString(), HasSubstr("--sinov")) << manzil.toStdString();
    }
    // Every other test runs the server with --sinov on 127.0.0.1; ::1 is loopback too.
    MarkazJarayoni m({"--host", "::1"});
    ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();
}

TEST(MarkazYordamchi, JavobNormal) {
    using zumrak::markaz::javobNormal;
    EXPECT_EQ(javobNormal("  No, I don't!  "), "no i dont");
    EXPECT_EQ(javobNormal("Let\u2019s go   to the PARK."), "lets go to the park");
    EXPECT_EQ(javobNormal("Oʻgʻil"), "ogil");
    EXPECT_EQ(javobNormal("?!."), "");
}

TEST(MarkazYordamchi, Kursor_QaytaOqiladiBuzuqRadEtiladi) {
    using namespace zumrak::markaz;
    const auto [k, i] = kursorOqi(kursorYoz("ogiloy karimova", "o1001"));
    EXPECT_EQ(k, "ogiloy karimova");
    EXPECT_EQ(i, "o1001");
    for (const QString buzuq : {"", "!!", "bm90IGpzb24", "WzFd"}) {
        try {
            kursorOqi(buzuq);
            ADD_FAILURE() << buzuq.toStdString();
        } catch (const Rad& r) {
            EXPECT_EQ(r.holat, 400);
        }
    }
}

}  // namespace
