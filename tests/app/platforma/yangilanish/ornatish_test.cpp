// Real self-updates on this system: a station copied into a temporary installation folder (with
// its install helper beside it) finds the next version published on the demo centre, stages it,
// ends itself, and the helper copies the new version in and starts it; and when the copy fails,
// or the new version fails at start, the kept version comes back whole and runs.
#include "almashtir/yozuvlar.h"
#include "app/platforma/yangilanish_tizimi.h"
#include "markaz_jarayoni.h"
#include "ortaq/sinov_imzo.h"
#include "ortaq/sinov_server.h"
#include "sinov_zip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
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

QByteArray xesh(const QString& fayl) {
    QFile f(fayl);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (f.open(QIODevice::ReadOnly)) h.addData(&f);
    return h.result().toHex();
}

// Running, and not just a process that ended and waits for a parent to collect it.
bool ishlayaptimi(qint64 pid) {
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0) return false;
    const QByteArray stat = sinov::fayldanOqi(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype n = stat.lastIndexOf(')');
    return n < 0 || n + 2 >= stat.size() || stat[n + 2] != 'Z';
}

void toxtat(qint64 pid) {
    if (!ishlayaptimi(pid)) return;
    ::kill(pid_t(pid), SIGTERM);
    sinov::shartniKut([&] { return !ishlayaptimi(pid); }, 10000);
    if (ishlayaptimi(pid)) ::kill(pid_t(pid), SIGKILL);
}

const QString yordamchiNomi = QString::fromUtf8(almashtir::yordamchiNomi.data());

class HaqiqiyOrnatish : public ::testing::Test {
protected:
    QTemporaryDir ish;
    QString ornatish = ish.filePath(QStringLiteral("ornatish papkasi"));
    QString reliz = ish.filePath(QStringLiteral("reliz"));
    QString yangilanishlar = ish.filePath(QStringLiteral("yangilanishlar"));
    QString staging = ish.filePath(QStringLiteral("cache/Zumrak/exam-yangilanish"));
    QString log = staging + "/almashtir.log";
    QString exe = ornatish + "/zumrak_exam";
    QString markazJurnali = ish.filePath(QStringLiteral("markaz.log"));
    QString eski;
    QByteArray eskiXesh;
    std::unique_ptr<sinov::MarkazJarayoni> markaz;
    std::vector<qint64> pidlar;

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(ornatish) && QDir().mkpath(reliz) && QDir().mkpath(yangilanishlar));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZUMRAK_STANSIYA_DASTURI), exe));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZUMRAK_YORDAMCHI), ornatish + u'/' + yordamchiNomi));
        eski = yurgiz(exe, {QStringLiteral("--version")});
        ASSERT_FALSE(eski.isEmpty());
        eskiXesh = xesh(exe);
        // The next release, slimmed for the download, with the helper beside the program.
        int kod = 0;
        yurgiz(QStringLiteral("strip"), {QStringLiteral("-o"), reliz + "/zumrak_exam", QStringLiteral(ZUMRAK_YANGI_STANSIYA)}, &kod);
        if (kod != 0) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZUMRAK_YANGI_STANSIYA), reliz + "/zumrak_exam"));
        }
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZUMRAK_YORDAMCHI), reliz + u'/' + yordamchiNomi));
        ASSERT_TRUE(sinov::faylgaYoz(reliz + "/yangi.txt", ZUMRAK_YANGI_VERSIYA));
    }

    void TearDown() override {
        for (qint64 pid : pidlar) toxtat(pid);
    }

    // Published with the centre's own command, signed with the repository's test key.
    void chopEt(const QStringList& qoshimcha = {}) {
        int kod = 0;
        const QString chop = yurgiz(QStringLiteral("bash"), QStringList{QStringLiteral(ZUMRAK_CHOP_ETISH), reliz, yangilanishlar,
                                                                        QStringLiteral("--kalit"), sinov::sinovKalitiFayli()} +
                                                                qoshimcha,
                                    &kod);
        ASSERT_EQ(kod, 0) << chop.toStdString();
        sinov::MarkazJarayoni::Sozlama s;
        s.qoshimcha = {QStringLiteral("--updates"), yangilanishlar};
        s.jurnal = markazJurnali;
        markaz = std::make_unique<sinov::MarkazJarayoni>(s);
        ASSERT_TRUE(markaz->ishlayapti()) << markaz->xato().toStdString();
    }

    // A private user: support folder, cache (the staging folder) and session folder. The update
    // server comes from the environment, which only a test build listens to.
    QProcessEnvironment muhit() {
        QProcessEnvironment m = QProcessEnvironment::systemEnvironment();
        m.insert(QStringLiteral("XDG_DATA_HOME"), ish.filePath(QStringLiteral("data")));
        m.insert(QStringLiteral("XDG_CACHE_HOME"), ish.filePath(QStringLiteral("cache")));
        m.insert(QStringLiteral("XDG_RUNTIME_DIR"), ish.filePath(QStringLiteral("run")));
        m.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (markaz) m.insert(QStringLiteral("ZUMRAK_YANGILANISH_ASOSI"), markaz->api());
        QDir().mkpath(ish.filePath(QStringLiteral("run")));
        QFile::setPermissions(ish.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return m;
    }

    // Starts the installed station; its process id.
    qint64 stansiya(QProcess& p) {
        p.setProcessEnvironment(muhit());
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(exe, {});
        EXPECT_TRUE(p.waitForStarted());
        pidlar.push_back(p.processId());
        return p.processId();
    }

    // The station stages the update, starts the helper and ends itself with 0.
    void ozidanYopilsin(QProcess& p) {
        const bool tugadi = p.waitForFinished(90000);
        if (!tugadi) p.kill();
        ASSERT_TRUE(tugadi) << "the station did not end itself to be replaced";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }

    QString jurnal() const { return QString::fromUtf8(sinov::fayldanOqi(log)); }
    // The process the helper started, once its log says so for the `n`-th time.
    qint64 ochilgan(int n = 1) {
        static const QRegularExpression ochildi(QStringLiteral("ochildi: PID (\\d+)"));
        qint64 pid = 0;
        sinov::shartniKut([&] {
            int i = 0;
            for (auto m = ochildi.globalMatch(jurnal()); m.hasNext();) {
                const auto t = m.next();
                if (++i == n) pid = t.captured(1).toLongLong();
            }
            return pid != 0;
        }, 60000);
        if (pid) pidlar.push_back(pid);
        return pid;
    }
    std::vector<almashtir::Muvaffaqiyatsiz> muvaffaqiyatsiz() const { return almashtir::muvaffaqiyatsizlar(fsYol(staging)); }
    // Counted as they arrive (the centre logs each request on arrival and again when answered).
    int yuklashlar() const {
        return int(QString::fromUtf8(sinov::fayldanOqi(markazJurnali))
                       .count(QRegularExpression(QStringLiteral("GET /api/app/exam/files/\\S+ keldi"))));
    }

    void eskiIshlayapti(qint64 pid) {
        EXPECT_EQ(yurgiz(exe, {QStringLiteral("--version")}), eski);
        EXPECT_EQ(xesh(exe), eskiXesh) << "the old program, byte for byte";
        EXPECT_FALSE(QFileInfo::exists(ornatish + "/yangi.txt"));
        EXPECT_TRUE(ishlayaptimi(pid)) << "the old version runs";
        EXPECT_FALSE(QFileInfo::exists(staging + "/ornatish.holat"));
        EXPECT_FALSE(QFileInfo::exists(staging + "/zaxira"));
        // It checks at once, finds the version that failed, and leaves it alone.
        QProcess::execute(QStringLiteral("sleep"), {QStringLiteral("2")});
        EXPECT_TRUE(ishlayaptimi(pid)) << "the old version keeps running";
        EXPECT_EQ(yuklashlar(), 1) << "the failed version is not fetched again";
    }
};

TEST_F(HaqiqiyOrnatish, ACopiedStationUpdatesItselfFromTheDemoCentre) {
    chopEt();
    QProcess p;
    const qint64 eskiPid = stansiya(p);
    ozidanYopilsin(p);
    const qint64 yangiPid = ochilgan();
    ASSERT_NE(yangiPid, 0) << jurnal().toStdString();
    EXPECT_TRUE(jurnal().contains(QStringLiteral("kutish: PID %1").arg(eskiPid))) << jurnal().toStdString();
    EXPECT_TRUE(jurnal().contains(QStringLiteral("tugadi, ilova qayta ochilmoqda")));

    // The new version runs from the same place; the installation now holds its files.
    EXPECT_TRUE(ishlayaptimi(yangiPid)) << "the new version is running";
    const QString yangi = yurgiz(exe, {QStringLiteral("--version")});
    EXPECT_EQ(yangi, QStringLiteral(ZUMRAK_YANGI_VERSIYA));
    EXPECT_NE(yangi, eski);
    EXPECT_EQ(sinov::fayldanOqi(ornatish + "/yangi.txt"), ZUMRAK_YANGI_VERSIYA);
    EXPECT_FALSE(QFileInfo::exists(staging + "/pending.json"));
    EXPECT_FALSE(QFileInfo::exists(staging + "/pending-" ZUMRAK_YANGI_VERSIYA));
    // It reached its list screen: proven, the kept files go (logged once they are gone).
    EXPECT_TRUE(sinov::shartniKut(
        [&] { return jurnal().contains(QStringLiteral(ZUMRAK_YANGI_VERSIYA " ro'yxat ekraniga yetdi")); }, 30000))
        << jurnal().toStdString();
    EXPECT_FALSE(QFileInfo::exists(staging + "/ornatish.holat"));
    EXPECT_FALSE(QFileInfo::exists(staging + "/zaxira"));

    // Left alone for a moment it checks, finds nothing newer, and stays.
    QProcess::execute(QStringLiteral("sleep"), {QStringLiteral("2")});
    EXPECT_TRUE(ishlayaptimi(yangiPid)) << "the new version keeps running";
}

// Hazard: a copy that fails half-way must not leave the station a mix of two versions.
TEST_F(HaqiqiyOrnatish, ACopyThatFailsHalfWayLeavesTheOldVersionWholeAndRunning) {
    // Copied after the program itself: a folder stands where this file must go.
    ASSERT_TRUE(sinov::faylgaYoz(reliz + "/zz-oxirgi.txt", "yangi"));
    ASSERT_TRUE(QDir().mkpath(ornatish + "/zz-oxirgi.txt"));
    ASSERT_TRUE(sinov::faylgaYoz(ornatish + "/zz-oxirgi.txt/band.txt", "band"));
    chopEt();
    QProcess p;
    stansiya(p);
    ozidanYopilsin(p);
    const qint64 pid = ochilgan();
    ASSERT_NE(pid, 0) << jurnal().toStdString();
    EXPECT_TRUE(jurnal().contains(QStringLiteral("XATO: ko'chirib bo'lmadi: zz-oxirgi.txt"))) << jurnal().toStdString();
    EXPECT_TRUE(jurnal().contains(QStringLiteral("eski fayllar tiklandi")));
    ASSERT_EQ(muvaffaqiyatsiz().size(), 1u);
    EXPECT_EQ(muvaffaqiyatsiz()[0].versiya, ZUMRAK_YANGI_VERSIYA);
    eskiIshlayapti(pid);
}

// Hazard: a version that cannot start would leave the centre's station dead.
TEST_F(HaqiqiyOrnatish, ANewVersionThatFailsAtStartIsReplacedByTheKeptOneAtOnce) {
    // A program that ends with an error the moment it starts (as with a DLL missing).
    ASSERT_TRUE(QFile::remove(reliz + "/zumrak_exam"));
    ASSERT_TRUE(sinov::faylgaYoz(reliz + "/zumrak_exam", "#!/bin/sh\nexit 3\n"));
    QFile::setPermissions(reliz + "/zumrak_exam", QFile::permissions(reliz + "/zumrak_exam") | QFileDevice::ExeOwner);
    chopEt({QStringLiteral("--versiya"), QStringLiteral(ZUMRAK_YANGI_VERSIYA)});
    QProcess p;
    stansiya(p);
    ozidanYopilsin(p);
    const qint64 pid = ochilgan(2);
    ASSERT_NE(pid, 0) << jurnal().toStdString();
    EXPECT_TRUE(jurnal().contains(QStringLiteral("yangi versiya ochilishda to'xtadi (kod 3) — eski versiya tiklanadi")))
        << jurnal().toStdString();
    ASSERT_EQ(muvaffaqiyatsiz().size(), 1u);
    EXPECT_EQ(muvaffaqiyatsiz()[0].sabab, "yangi versiya ochilishda to'xtadi (kod 3)");
    eskiIshlayapti(pid);
}

// Hazard: one wrong version when publishing (a package labelled 99.0.0 that holds the running
// program) would install, restart, find 99.0.0 newer than itself and install again, forever.
TEST_F(HaqiqiyOrnatish, APackageWhoseProgramReportsAnotherVersionIsInstalledOnceAndPutBack) {
    ASSERT_TRUE(QFile::remove(reliz + "/zumrak_exam"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZUMRAK_STANSIYA_DASTURI), reliz + "/zumrak_exam"));
    chopEt({QStringLiteral("--versiya"), QStringLiteral("99.0.0")});
    QProcess p;
    stansiya(p);
    ozidanYopilsin(p);
    const qint64 pid = ochilgan(2);
    ASSERT_NE(pid, 0) << jurnal().toStdString();
    EXPECT_TRUE(jurnal().contains(QStringLiteral("o'rnatilgan dastur %1 versiyani ko'rsatdi").arg(eski)))
        << jurnal().toStdString();
    ASSERT_EQ(muvaffaqiyatsiz().size(), 1u);
    EXPECT_EQ(muvaffaqiyatsiz()[0].versiya, "99.0.0");
    eskiIshlayapti(pid);
}

// A new version that is stopped at every start before its list shows (here: killed while it
// still waits for a sign-in the server never answers) gets three starts; the fourth puts the
// kept version back.
TEST_F(HaqiqiyOrnatish, ANewVersionThatDoesNotReachTheListInThreeStartsIsReplacedAtTheNext) {
    QTcpServer jim;  // accepts, never answers
    ASSERT_TRUE(jim.listen(QHostAddress::LocalHost));
    const QString papka = ish.filePath(QStringLiteral("data/uz.zumrak/zumrak_exam"));
    ASSERT_TRUE(QDir().mkpath(papka));
    ASSERT_TRUE(sinov::faylgaYoz(papka + "/stansiya.json",
                                 QStringLiteral(R"({"api": "http://127.0.0.1:%1/api", "telefon": "+998900000001", "parol": "x"})")
                                     .arg(jim.serverPort())
                                     .toUtf8()));
    // Staged as a check stages it; the helper is run here, without its watch over the first start.
    const QString pending = staging + "/pending-" ZUMRAK_YANGI_VERSIYA;
    ASSERT_TRUE(QDir().mkpath(staging));
    ASSERT_EQ(yurgiz(QStringLiteral("cp"), {QStringLiteral("-a"), reliz, pending}), QString());
    almashtir::atomikYoz(almashtir::royxatYoli(fsYol(staging), ZUMRAK_YANGI_VERSIYA),
                         almashtir::royxatMatni(almashtir::royxatTuz(fsYol(pending))));
    ASSERT_TRUE(QFile::copy(ornatish + u'/' + yordamchiNomi, staging + u'/' + yordamchiNomi));
    QProcess yordamchi;
    yordamchi.setProcessEnvironment(muhit());
    yordamchi.start(staging + u'/' + yordamchiNomi,
                    {QStringLiteral("ornat"), QStringLiteral("--pid"), QStringLiteral("999999999"), QStringLiteral("--papka"),
                     staging, QStringLiteral("--dastur"), exe, QStringLiteral("--versiya"), QStringLiteral(ZUMRAK_YANGI_VERSIYA),
                     QStringLiteral("--joriy"), eski, QStringLiteral("--kuzatish-ms"), QStringLiteral("0")});
    ASSERT_TRUE(yordamchi.waitForFinished(60000));
    EXPECT_EQ(yordamchi.exitCode(), 0) << jurnal().toStdString();
    EXPECT_EQ(yurgiz(exe, {QStringLiteral("--version")}), QStringLiteral(ZUMRAK_YANGI_VERSIYA));

    auto ochilishlar = [&] {
        const auto y = almashtir::yozuvniOqi(fsYol(staging));
        return y ? y->ochilishlar : -1;
    };
    qint64 pid = ochilgan();  // the helper's start is the first
    for (int n = 1; n <= 3; ++n) {
        if (n > 1) {
            QProcess p;
            p.setProcessEnvironment(muhit());
            p.setProgram(exe);
            ASSERT_TRUE(p.startDetached(&pid));
            pidlar.push_back(pid);
        }
        ASSERT_TRUE(sinov::shartniKut([&] { return ochilishlar() == n; }, 20000)) << n << ": " << ochilishlar();
        ::kill(pid_t(pid), SIGKILL);
        sinov::shartniKut([&] { return !ishlayaptimi(pid); }, 10000);
    }
    EXPECT_TRUE(QFileInfo::exists(staging + "/zaxira"));
    // The fourth start: it hands back to the kept version and ends.
    QProcess p;
    stansiya(p);
    ozidanYopilsin(p);
    const qint64 eskiPid = ochilgan(2);
    ASSERT_NE(eskiPid, 0) << jurnal().toStdString();
    EXPECT_TRUE(jurnal().contains(QStringLiteral("tiklandi: %1 versiya qaytdi").arg(eski))) << jurnal().toStdString();
    ASSERT_EQ(muvaffaqiyatsiz().size(), 1u);
    EXPECT_EQ(muvaffaqiyatsiz()[0].sabab, "3 marta ochilib ro'yxat ekraniga yetmadi");
    EXPECT_EQ(yurgiz(exe, {QStringLiteral("--version")}), eski);
    EXPECT_EQ(xesh(exe), eskiXesh);
    EXPECT_FALSE(QFileInfo::exists(staging + "/ornatish.holat"));
}

}  // namespace
}  // namespace zumrak
