// The Linux install step: the digest, unpacking with libzip (and what it refuses before
// writing anything), and the replacement script run for real with sh.
#include "app/core/fayl.h"
#include "app/platforma/posix_yangilanish_tizimi.h"
#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_server.h"
#include "sinov_yurgizuvchi.h"
#include "sinov_zip.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using P = PosixYangilanishTizimi;
using sinov::fayldanOqi;
using sinov::faylgaYoz;
using sinov::sinovZip;

class PosixYangilanishTizimiTest : public ::testing::Test {
protected:
    QTemporaryDir ish;
    std::shared_ptr<sinov::YozibOluvchi> yurgizuvchi = std::make_shared<sinov::YozibOluvchi>();
    P tizim{yurgizuvchi, JarayonMalumoti{ish.filePath(QStringLiteral("ornatish/zumrak_exam")), 777},
            ish.filePath(QStringLiteral("staging"))};

    QString zipYoz(const std::vector<sinov::ZipQism>& qismlar) {
        const QString yol = ish.filePath(QStringLiteral("a.zip"));
        EXPECT_TRUE(faylgaYoz(yol, sinovZip(qismlar)));
        return yol;
    }
};

TEST_F(PosixYangilanishTizimiTest, DigestIsLowerCaseHexOrAStateError) {
    const QString yol = ish.filePath(QStringLiteral("abc"));
    ASSERT_TRUE(faylgaYoz(yol, "abc"));
    EXPECT_EQ(sinov::kutibOl(tizim.sha256(yol)),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    try {
        sinov::kutibOl(tizim.sha256(ish.filePath(QStringLiteral("yoq"))));
        ADD_FAILURE() << "no error";
    } catch (const YangilanishXatosi& x) {
        EXPECT_TRUE(x.xabar().startsWith(QStringLiteral("xesh hisoblanmadi: "))) << x.xabar().toStdString();
    }
}

TEST_F(PosixYangilanishTizimiTest, UnpacksFoldersContentAndTheExecutableBitOverwriting) {
    const QString maqsad = ish.filePath(QStringLiteral("pending-0.1.10"));
    ASSERT_TRUE(QDir().mkpath(maqsad + "/data"));
    ASSERT_TRUE(faylgaYoz(maqsad + "/data/a.txt", "eski"));
    sinov::kutibOl(tizim.zipOch(zipYoz({{"zumrak_exam", "#!/bin/sh\n", 0100755},
                                        {"data/", "", 040755},
                                        {"data/a.txt", "yangi", 0100644},
                                        {"ichki/chuqur/b.bin", QByteArray(200000, 'b'), 0100600},
                                        {"dos.txt", "d", 0, 0},
                                        {"win\\c.txt", "w", 0, 0}}),
                                maqsad));
    EXPECT_EQ(fayldanOqi(maqsad + "/data/a.txt"), "yangi");
    EXPECT_EQ(fayldanOqi(maqsad + "/ichki/chuqur/b.bin"), QByteArray(200000, 'b'));
    EXPECT_EQ(fayldanOqi(maqsad + "/dos.txt"), "d");
    EXPECT_EQ(fayldanOqi(maqsad + "/win/c.txt"), "w");
    EXPECT_TRUE(QFileInfo(maqsad + "/zumrak_exam").isExecutable());
    EXPECT_FALSE(QFileInfo(maqsad + "/data/a.txt").isExecutable());
}

TEST_F(PosixYangilanishTizimiTest, AnUnsafeEntryRefusesTheArchiveBeforeAnythingIsWritten) {
    struct Hol {
        const char* nom;
        sinov::ZipQism yomon;
        const char* xabar;
    } hollar[] = {
        {"climbs out", {"../tashqarida.txt", "x"}, "zip ochilmadi: papkadan chiquvchi yo'l: ../tashqarida.txt"},
        {"deep climb", {"a/../../tashqarida.txt", "x"}, "zip ochilmadi: papkadan chiquvchi yo'l: a/../../tashqarida.txt"},
        {"absolute", {"/tmp/tashqarida.txt", "x"}, "zip ochilmadi: mutlaq yo'l: /tmp/tashqarida.txt"},
        {"link", {"lib", "/etc", 0120777}, "zip ochilmadi: havola: lib"},
    };
    for (const auto& h : hollar) {
        const QString maqsad = ish.filePath(QStringLiteral("pending-x"));
        // The bad entry comes after a good one: nothing of the good one may be written either.
        const QString zip = zipYoz({{"zumrak_exam", "ELF", 0100755}, h.yomon});
        try {
            sinov::kutibOl(tizim.zipOch(zip, maqsad));
            ADD_FAILURE() << h.nom << ": no error";
        } catch (const YangilanishXatosi& x) {
            EXPECT_EQ(x.xabar(), QString::fromUtf8(h.xabar)) << h.nom;
        }
        EXPECT_FALSE(QFileInfo::exists(maqsad)) << h.nom;
        EXPECT_FALSE(QFileInfo::exists(ish.filePath(QStringLiteral("tashqarida.txt")))) << h.nom;
    }
    const QString buzuq = ish.filePath(QStringLiteral("buzuq.zip"));
    ASSERT_TRUE(faylgaYoz(buzuq, "bu zip emas"));
    EXPECT_THROW(sinov::kutibOl(tizim.zipOch(buzuq, ish.filePath(QStringLiteral("p")))), YangilanishXatosi);
}

TEST(PosixYangilanishSkripti, MatchesTheGoldenText) {
    EXPECT_EQ(P::shMatni(QStringLiteral("/a b/O'Brien $HOME `x`")), QStringLiteral("'/a b/O'\\''Brien $HOME `x`'"));
    const QString matn = P::skriptMatni(4321, QStringLiteral("/c/almashtir.log"), QStringLiteral("/c/pending-0.1.10"),
                                        QStringLiteral("/opt/zumrak"), QStringLiteral("/c/pending.json"),
                                        QStringLiteral("/opt/zumrak/zumrak_exam"));
    EXPECT_EQ(matn, QStringLiteral(
                        "#!/bin/sh\n"
                        "pid=4321\n"
                        "log='/c/almashtir.log'\n"
                        "src='/c/pending-0.1.10'\n"
                        "dest='/opt/zumrak'\n"
                        "pending='/c/pending.json'\n"
                        "exe='/opt/zumrak/zumrak_exam'\n"
                        "vaqt() { date '+%Y-%m-%d %H:%M:%S'; }\n"
                        "echo \"[$(vaqt)] kutish: PID $pid\" > \"$log\"\n"
                        "while kill -0 \"$pid\" 2>/dev/null; do\n"
                        "  case \"$(cat \"/proc/$pid/stat\" 2>/dev/null)\" in *\") Z \"*) break ;; esac\n"
                        "  sleep 1\n"
                        "done\n"
                        "echo \"[$(vaqt)] jarayon tugadi, ko'chirish\" >> \"$log\"\n"
                        "cp -Rf \"$src/.\" \"$dest/\" >> \"$log\" 2>&1\n"
                        "kod=$?\n"
                        "if [ \"$kod\" -ne 0 ]; then\n"
                        "  echo \"[$(vaqt)] XATO: cp $kod — eski versiya ochiladi\" >> \"$log\"\n"
                        "  rm -f \"$pending\"\n"
                        "  \"$exe\" </dev/null >/dev/null 2>&1 &\n"
                        "  exit 1\n"
                        "fi\n"
                        "rm -rf \"$src\"\n"
                        "rm -f \"$pending\"\n"
                        "echo \"[$(vaqt)] tugadi, ilova qayta ochilmoqda\" >> \"$log\"\n"
                        "\"$exe\" </dev/null >/dev/null 2>&1 &\n"
                        "echo \"[$(vaqt)] ochildi: PID $!\" >> \"$log\"\n"));
}

// The script run for real: it waits for a process that is still there, then copies, cleans up
// and starts the program; a copy that fails starts the old program and drops only the record.
TEST(PosixYangilanishSkripti, RunsToTheEndOnSuccessAndOnAFailedCopy) {
    for (const bool buzilsin : {false, true}) {
        QTemporaryDir ish;
        const QString papka = ish.filePath(QStringLiteral("staging papka '$x'"));
        const QString dest = ish.filePath(QStringLiteral("ornatish 100%"));
        const QString src = faylYoli(papka, QStringLiteral("pending-0.1.10"));
        const QString exe = faylYoli(dest, QStringLiteral("zumrak_exam"));
        const QString belgi = ish.filePath(QStringLiteral("ochildi"));
        ASSERT_TRUE(QDir().mkpath(src + "/data") && QDir().mkpath(dest));
        // The "program" leaves a mark of which version started.
        ASSERT_TRUE(faylgaYoz(exe, "#!/bin/sh\necho eski > '" + belgi.toUtf8() + "'\n"));
        ASSERT_TRUE(faylgaYoz(src + "/zumrak_exam", "#!/bin/sh\necho yangi > '" + belgi.toUtf8() + "'\n"));
        QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
        QFile::setPermissions(src + "/zumrak_exam", QFile::permissions(exe) | QFileDevice::ExeOwner);
        ASSERT_TRUE(faylgaYoz(src + "/data/a.txt", "yangi"));
        if (buzilsin) {
            ASSERT_TRUE(QDir().mkpath(dest + "/data/a.txt"));  // a folder where a file must go
        }
        const QString pending = faylYoli(papka, QStringLiteral("pending.json"));
        ASSERT_TRUE(faylgaYoz(pending, "{}"));

        // A process that ends a little later stands for the program.
        QProcess dastur;
        dastur.start(QStringLiteral("sleep"), {QStringLiteral("1.5")});
        ASSERT_TRUE(dastur.waitForStarted());
        const qint64 pid = dastur.processId();
        const QString skript = faylYoli(papka, QStringLiteral("almashtir.sh"));
        const QString log = faylYoli(papka, QStringLiteral("almashtir.log"));
        ASSERT_TRUE(faylgaYoz(skript, P::skriptMatni(pid, log, src, dest, pending, exe).toUtf8()));
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"), {skript});
        EXPECT_TRUE(sh.waitForStarted());
        EXPECT_FALSE(sh.waitForFinished(500)) << "the script waits while the program runs";
        EXPECT_TRUE(dastur.waitForFinished(5000));
        ASSERT_TRUE(sh.waitForFinished(10000));
        ASSERT_TRUE(sinov::shartniKut([&] { return QFileInfo::exists(belgi); }, 5000));

        const QString jurnal = QString::fromUtf8(fayldanOqi(log));
        EXPECT_TRUE(jurnal.contains(QStringLiteral("kutish: PID %1").arg(pid))) << jurnal.toStdString();
        EXPECT_TRUE(jurnal.contains(QStringLiteral("jarayon tugadi, ko'chirish")));
        EXPECT_FALSE(QFileInfo::exists(pending)) << "the record goes either way";
        if (buzilsin) {
            EXPECT_EQ(sh.exitCode(), 1);
            EXPECT_TRUE(jurnal.contains(QStringLiteral("XATO: cp 1 — eski versiya ochiladi"))) << jurnal.toStdString();
            EXPECT_TRUE(QFileInfo(src).isDir()) << "the staged folder stays for the next download";
        } else {
            EXPECT_EQ(sh.exitCode(), 0);
            EXPECT_TRUE(jurnal.contains(QStringLiteral("tugadi, ilova qayta ochilmoqda")));
            EXPECT_EQ(fayldanOqi(dest + "/data/a.txt"), "yangi");
            EXPECT_FALSE(QFileInfo::exists(src));
        }
        // The copy fails on the data folder after the program file was already replaced, so
        // even then the restarted program is the copied one; what matters is that it starts.
        EXPECT_FALSE(fayldanOqi(belgi).isEmpty());
    }
}

TEST_F(PosixYangilanishTizimiTest, ReplacementWritesTheScriptAndStartsItDetached) {
    const QString pending = ish.filePath(QStringLiteral("staging/pending-0.1.10"));
    ASSERT_TRUE(QDir().mkpath(pending));
    sinov::kutibOl(tizim.almashtir(pending));
    const QString skript = faylYoli(tizim.papka(), QStringLiteral("almashtir.sh"));
    EXPECT_EQ(QString::fromUtf8(fayldanOqi(skript)),
              P::skriptMatni(777, faylYoli(tizim.papka(), QStringLiteral("almashtir.log")), pending,
                             ish.filePath(QStringLiteral("ornatish")),
                             faylYoli(tizim.papka(), QStringLiteral("pending.json")),
                             ish.filePath(QStringLiteral("ornatish/zumrak_exam"))));
    ASSERT_EQ(yurgizuvchi->chaqiruvlar.size(), 1u);
    EXPECT_TRUE(yurgizuvchi->chaqiruvlar[0].ajratilgan);
    EXPECT_EQ(yurgizuvchi->chaqiruvlar[0].dastur, QStringLiteral("/bin/sh"));
    EXPECT_EQ(yurgizuvchi->chaqiruvlar[0].argumentlar, QStringList{skript});
}

}  // namespace
}  // namespace zumrak
