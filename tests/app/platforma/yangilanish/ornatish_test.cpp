// One real self-update on this system: a station copied into a temporary installation folder
// finds the next version published on the demo centre, stages it, ends itself, and its
// replacement script copies the new program over it and starts it.
#include "markaz_jarayoni.h"
#include "ortaq/sinov_server.h"
#include "sinov_zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace zumrak {
namespace {

QString yurgiz(const QString& dastur, const QStringList& argumentlar, int* kod = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(dastur, argumentlar);
    p.waitForFinished(120000);
    if (kod) *kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll()).trimmed();
}

TEST(HaqiqiyOrnatish, ACopiedStationUpdatesItselfFromTheDemoCentre) {
    QTemporaryDir ish;
    const QString ornatish = ish.filePath(QStringLiteral("ornatish papkasi"));
    const QString reliz = ish.filePath(QStringLiteral("reliz"));
    const QString yangilanishlar = ish.filePath(QStringLiteral("yangilanishlar"));
    ASSERT_TRUE(QDir().mkpath(ornatish) && QDir().mkpath(reliz) && QDir().mkpath(yangilanishlar));
    const QString exe = ornatish + "/zumrak_exam";
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZUMRAK_STANSIYA_DASTURI), exe));
    const QString eski = yurgiz(exe, {QStringLiteral("--version")});
    ASSERT_FALSE(eski.isEmpty());

    // The next release, slimmed for the download, published with the centre's own command.
    int kod = 0;
    yurgiz(QStringLiteral("strip"), {QStringLiteral("-o"), reliz + "/zumrak_exam", QStringLiteral(ZUMRAK_YANGI_STANSIYA)}, &kod);
    if (kod != 0) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZUMRAK_YANGI_STANSIYA), reliz + "/zumrak_exam"));
    }
    ASSERT_TRUE(sinov::faylgaYoz(reliz + "/yangi.txt", ZUMRAK_YANGI_VERSIYA));
    const QString chop = yurgiz(QStringLiteral("bash"), {QStringLiteral(ZUMRAK_CHOP_ETISH), reliz, yangilanishlar}, &kod);
    ASSERT_EQ(kod, 0) << chop.toStdString();
    ASSERT_TRUE(QFileInfo::exists(yangilanishlar + "/zumrak-exam-" ZUMRAK_YANGI_VERSIYA ".zip")) << chop.toStdString();

    sinov::MarkazJarayoni markaz({QStringLiteral("--updates"), yangilanishlar});
    ASSERT_TRUE(markaz.ishlayapti()) << markaz.xato().toStdString();

    // A private user: support folder, cache (the staging folder) and session folder. The
    // update server comes from the environment, which only a test build listens to.
    QProcessEnvironment muhit = QProcessEnvironment::systemEnvironment();
    muhit.insert(QStringLiteral("XDG_DATA_HOME"), ish.filePath(QStringLiteral("data")));
    muhit.insert(QStringLiteral("XDG_CACHE_HOME"), ish.filePath(QStringLiteral("cache")));
    muhit.insert(QStringLiteral("XDG_RUNTIME_DIR"), ish.filePath(QStringLiteral("run")));
    muhit.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    muhit.insert(QStringLiteral("ZUMRAK_YANGILANISH_ASOSI"), markaz.api());
    QDir().mkpath(ish.filePath(QStringLiteral("run")));
    QFile::setPermissions(ish.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess stansiya;
    stansiya.setProcessEnvironment(muhit);
    stansiya.setProcessChannelMode(QProcess::ForwardedChannels);
    stansiya.start(exe, {});
    ASSERT_TRUE(stansiya.waitForStarted());
    const qint64 eskiPid = stansiya.processId();
    // It stages the update, starts the script and ends itself with 0.
    const bool tugadi = stansiya.waitForFinished(90000);
    if (!tugadi) stansiya.kill();
    ASSERT_TRUE(tugadi) << "the station did not end itself to be replaced";
    EXPECT_EQ(stansiya.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stansiya.exitCode(), 0);

    const QString staging = ish.filePath(QStringLiteral("cache/Zumrak/exam-yangilanish"));
    const QString log = staging + "/almashtir.log";
    static const QRegularExpression ochildi(QStringLiteral("ochildi: PID (\\d+)"));
    QRegularExpressionMatch m;
    ASSERT_TRUE(sinov::shartniKut([&] {
        m = ochildi.match(QString::fromUtf8(sinov::fayldanOqi(log)));
        return m.hasMatch();
    }, 30000)) << sinov::fayldanOqi(log).toStdString();
    const qint64 yangiPid = m.captured(1).toLongLong();
    const QString jurnal = QString::fromUtf8(sinov::fayldanOqi(log));
    EXPECT_TRUE(jurnal.contains(QStringLiteral("kutish: PID %1").arg(eskiPid))) << jurnal.toStdString();
    EXPECT_TRUE(jurnal.contains(QStringLiteral("tugadi, ilova qayta ochilmoqda")));

    // The new version runs from the same place; the installation now holds its files.
    EXPECT_EQ(::kill(pid_t(yangiPid), 0), 0) << "the new version is running";
    const QString yangi = yurgiz(exe, {QStringLiteral("--version")});
    EXPECT_EQ(yangi, QStringLiteral(ZUMRAK_YANGI_VERSIYA));
    EXPECT_NE(yangi, eski);
    EXPECT_EQ(sinov::fayldanOqi(ornatish + "/yangi.txt"), ZUMRAK_YANGI_VERSIYA);
    EXPECT_FALSE(QFileInfo::exists(staging + "/pending.json"));
    EXPECT_FALSE(QFileInfo::exists(staging + "/pending-" ZUMRAK_YANGI_VERSIYA));

    // The new version is left alone for a moment (it checks, finds nothing newer, and stays),
    // then stopped by its id.
    QProcess::execute(QStringLiteral("sleep"), {QStringLiteral("2")});
    EXPECT_EQ(::kill(pid_t(yangiPid), 0), 0) << "the new version keeps running";
    ::kill(pid_t(yangiPid), SIGTERM);
    sinov::shartniKut([&] { return ::kill(pid_t(yangiPid), 0) != 0; }, 10000);
    if (::kill(pid_t(yangiPid), 0) == 0) ::kill(pid_t(yangiPid), SIGKILL);
}

}  // namespace
}  // namespace zumrak
