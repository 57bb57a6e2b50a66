// The Linux install step: the digest, and unpacking with libzip (and what it refuses before
// writing anything).
#include "app/core/fayl.h"
#include "app/platforma/posix_yangilanish_tizimi.h"
#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_server.h"
#include "sinov_yurgizuvchi.h"
#include "sinov_zip.h"

#include <QDir>
#include <QFileInfo>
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

}  // namespace
}  // namespace zumrak
