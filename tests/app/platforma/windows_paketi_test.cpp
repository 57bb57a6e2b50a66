// The Windows release that scripts/windows packs is what the updater expects: its manifest
// keeps every rule and names the zip's true size and digest, and the zip unpacks into the
// installation folder with the program at its root and nothing outside it. Skipped until
// scripts/windows has packed one (it points ZUMRAK_SINOV_PAKET at its folder).
#include "app/core/versiya.h"
#include "app/platforma/exam_manifest.h"
#include "app/platforma/zip_mundarijasi.h"
#include "ortaq/kutib_ol.h"
#include "sinov_zip.h"

#ifndef Q_OS_WIN
#include "app/platforma/posix_yangilanish_tizimi.h"
#include "sinov_yurgizuvchi.h"
#endif

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace zumrak {
namespace {

QString paketPapkasi() {
    const QString muhit = qEnvironmentVariable("ZUMRAK_SINOV_PAKET");
    if (!muhit.isEmpty()) return muhit;
#ifdef ZUMRAK_WINDOWS_PAKETI
    return QStringLiteral(ZUMRAK_WINDOWS_PAKETI);
#else
    return {};
#endif
}

TEST(WindowsPaketi, IsWhatTheUpdaterExpects) {
    const QString papka = paketPapkasi();
    const QString manifestYoli = QDir(papka).filePath(QStringLiteral("latest.json"));
    if (papka.isEmpty() || !QFileInfo::exists(manifestYoli))
        GTEST_SKIP() << "no Windows release packed (scripts/windows)";

    const auto m = ExamManifest::fromJson(QJsonDocument::fromJson(sinov::fayldanOqi(manifestYoli)).object());
    ASSERT_TRUE(m) << "the manifest keeps every rule";
    EXPECT_EQ(m->version, ilovaVersiyasi());
    const QString zip = QDir(papka).filePath(m->file);
    ASSERT_TRUE(QFileInfo::exists(zip)) << zip.toStdString();
    EXPECT_EQ(QFileInfo(zip).size(), m->sizeBytes);
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QCryptographicHash h(QCryptographicHash::Sha256);
    ASSERT_TRUE(h.addData(&f));
    EXPECT_EQ(QString::fromLatin1(h.result().toHex()), m->sha256);

    std::set<QString> nomlar;
    for (const ZipYozuvi& y : zipMundarijasi(zip)) {
        EXPECT_EQ(zipYozuviXatosi(y), std::nullopt) << y.nom.toStdString();
        nomlar.insert(y.nom);
    }
    // Unpacked over the installation folder: the program and its plugins at the root.
    for (const char* kerak : {"zumrak_exam.exe", "zumrak_almashtir.exe", "platforms/qwindows.dll",
                              "tls/qschannelbackend.dll", "Qt6Core.dll", "data/litsenziyalar/Onest-OFL.txt",
                              "data/litsenziyalar/libsodium-ISC.txt"})
        EXPECT_TRUE(nomlar.count(QString::fromUtf8(kerak))) << kerak;

#ifndef Q_OS_WIN
    // And the Linux unpacking reads it the same way.
    QTemporaryDir ish;
    PosixYangilanishTizimi tizim(std::make_shared<sinov::YozibOluvchi>(), JarayonMalumoti{}, ish.path());
    sinov::kutibOl(tizim.zipOch(zip, ish.filePath(QStringLiteral("pending"))), 60000);
    EXPECT_TRUE(QFileInfo(ish.filePath(QStringLiteral("pending/zumrak_exam.exe"))).isFile());
    EXPECT_EQ(sinov::kutibOl(tizim.sha256(zip), 60000), m->sha256);
#endif
}

}  // namespace
}  // namespace zumrak
