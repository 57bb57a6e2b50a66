// The Windows install step as text: the PowerShell commands and the way they are run, read
// through a runner that runs nothing; and where updates are staged.
#include "app/core/fayl.h"
#include "app/platforma/windows_yangilanish_tizimi.h"
#include "ortaq/kutib_ol.h"
#include "sinov_yurgizuvchi.h"
#include "sinov_zip.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using sinov::YozibOluvchi;
using W = WindowsYangilanishTizimi;

// Never a shared temporary folder: another user could put a "staged update" there.
TEST(WindowsYangilanishPapkasi, LocalAppDataOrNone) {
    EXPECT_EQ(W::papkaYoli(QStringLiteral("C:\\Users\\Ali\\AppData\\Local")),
              QStringLiteral("C:\\Users\\Ali\\AppData\\Local\\Zumrak\\exam-yangilanish"));
    EXPECT_EQ(W::papkaYoli(QStringLiteral("D:\\L\\")), QStringLiteral("D:\\L\\Zumrak\\exam-yangilanish"));
    EXPECT_EQ(W::papkaYoli(QString()), QString());
    EXPECT_EQ(W::papkaYoli(QStringLiteral("  ")), QString());

    // The same through the real environment (on Windows, and under Wine, LOCALAPPDATA is set).
    const QByteArray eski = qgetenv("LOCALAPPDATA");
    qputenv("LOCALAPPDATA", "X:\\Mahalliy");
    EXPECT_EQ(W::standartPapka(), QStringLiteral("X:\\Mahalliy\\Zumrak\\exam-yangilanish"));
    qunsetenv("LOCALAPPDATA");
    EXPECT_EQ(W::standartPapka(), QString());
    if (!eski.isNull()) qputenv("LOCALAPPDATA", eski);
}

TEST(WindowsYangilanishBuyruqlari, PathsAreSingleQuotedLiteralsWhateverTheyHold) {
    struct Hol {
        const char* yol;
        const char* literal;
    } hollar[] = {
        {"C:\\Program Files\\Zumrak\\a.zip", "'C:\\Program Files\\Zumrak\\a.zip'"},
        {"C:\\Users\\O'Brien\\a.zip", "'C:\\Users\\O''Brien\\a.zip'"},
        // Typographic apostrophes end a PowerShell string too (common in Uzbek names).
        {"C:\\Users\\G’ayrat\\a.zip", "'C:\\Users\\G’’ayrat\\a.zip'"},
        {"C:\\Users\\‘a‚b‛\\a.zip", "'C:\\Users\\‘‘a‚‚b‛‛\\a.zip'"},
        // Nothing inside single quotes expands: no variable, no sub-expression, no escape.
        {"C:\\$env:USERNAME\\$(calc)\\a.zip", "'C:\\$env:USERNAME\\$(calc)\\a.zip'"},
        {"C:\\100%\\`n\\a.zip", "'C:\\100%\\`n\\a.zip'"},
        {"C:\\Oʻqituvchi \"x\"\\a.zip", "'C:\\Oʻqituvchi \"x\"\\a.zip'"},
    };
    for (const auto& h : hollar) {
        const QString yol = QString::fromUtf8(h.yol), lit = QString::fromUtf8(h.literal);
        EXPECT_EQ(W::sha256Buyrugi(yol), "(Get-FileHash -LiteralPath " + lit + " -Algorithm SHA256).Hash.ToLower()")
            << h.yol;
        EXPECT_EQ(W::zipOchBuyrugi(yol, QStringLiteral("C:\\p q\\pending-0.1.10")),
                  "Expand-Archive -LiteralPath " + lit + " -DestinationPath 'C:\\p q\\pending-0.1.10' -Force")
            << h.yol;
    }
}

class WindowsYangilanishTizimiTest : public ::testing::Test {
protected:
    QTemporaryDir papka;
    std::shared_ptr<YozibOluvchi> yurgizuvchi = std::make_shared<YozibOluvchi>();
    const QString dastur = QDir::toNativeSeparators(QDir::rootPath() + QStringLiteral("Program Files/Zumrak"));
    JarayonMalumoti jarayon{dastur + QDir::separator() + QStringLiteral("zumrak_exam.exe"), 777};
    W tizim{yurgizuvchi, jarayon, QDir::toNativeSeparators(papka.path())};

    QStringList psArgumentlar(const QString& buyruq) {
        return {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-Command"),
                buyruq};
    }
};

TEST_F(WindowsYangilanishTizimiTest, DigestIsPowerShellsTrimmedOutputOrItsError) {
    const QString zip = papka.filePath(QStringLiteral("zumrak-exam-0.1.10.zip"));
    yurgizuvchi->javob = [](const QString&, const QStringList&) {
        return JarayonNatijasi{0, QStringLiteral("  ab12\r\n"), {}};
    };
    EXPECT_EQ(sinov::kutibOl(tizim.sha256(zip)), QStringLiteral("ab12"));
    ASSERT_EQ(yurgizuvchi->chaqiruvlar.size(), 1u);
    EXPECT_EQ(yurgizuvchi->chaqiruvlar[0].dastur, W::powershellYoli());
    EXPECT_EQ(yurgizuvchi->chaqiruvlar[0].argumentlar,
              psArgumentlar(W::sha256Buyrugi(QDir::toNativeSeparators(zip))));
    EXPECT_FALSE(yurgizuvchi->chaqiruvlar[0].ajratilgan);

    yurgizuvchi->javob = [](const QString&, const QStringList&) {
        return JarayonNatijasi{1, {}, QStringLiteral("Get-FileHash : topilmadi")};
    };
    try {
        sinov::kutibOl(tizim.sha256(zip));
        ADD_FAILURE() << "no error";
    } catch (const YangilanishXatosi& x) {
        EXPECT_EQ(x.xabar(), QStringLiteral("xesh hisoblanmadi: Get-FileHash : topilmadi"));
    }
}

TEST_F(WindowsYangilanishTizimiTest, UnpackingChecksTheArchiveBeforePowerShellRuns) {
    const QString zip = papka.filePath(QStringLiteral("a.zip"));
    const QString maqsad = papka.filePath(QStringLiteral("pending-0.1.10"));
    ASSERT_TRUE(sinov::faylgaYoz(zip, sinov::sinovZip({{"zumrak_exam.exe", "MZ", 0, 0}})));
    sinov::kutibOl(tizim.zipOch(zip, maqsad));
    ASSERT_EQ(yurgizuvchi->chaqiruvlar.size(), 1u);
    EXPECT_EQ(yurgizuvchi->chaqiruvlar[0].argumentlar,
              psArgumentlar(W::zipOchBuyrugi(QDir::toNativeSeparators(zip), QDir::toNativeSeparators(maqsad))));

    yurgizuvchi->javob = [](const QString&, const QStringList&) {
        return JarayonNatijasi{1, {}, QStringLiteral("Expand-Archive : buzuq")};
    };
    try {
        sinov::kutibOl(tizim.zipOch(zip, maqsad));
        ADD_FAILURE() << "no error";
    } catch (const YangilanishXatosi& x) {
        EXPECT_EQ(x.xabar(), QStringLiteral("zip ochilmadi: Expand-Archive : buzuq"));
    }

    // A path out of the folder refuses the archive before PowerShell is ever asked.
    yurgizuvchi->chaqiruvlar.clear();
    ASSERT_TRUE(sinov::faylgaYoz(zip, sinov::sinovZip({{"zumrak_exam.exe", "MZ", 0, 0},
                                                       {"..\\..\\Windows\\x.dll", "MZ", 0, 0}})));
    try {
        sinov::kutibOl(tizim.zipOch(zip, maqsad));
        ADD_FAILURE() << "no error";
    } catch (const YangilanishXatosi& x) {
        EXPECT_EQ(x.xabar(), QStringLiteral("zip ochilmadi: papkadan chiquvchi yo'l: ..\\..\\Windows\\x.dll"));
    }
    EXPECT_TRUE(yurgizuvchi->chaqiruvlar.empty());
    EXPECT_FALSE(QFileInfo::exists(maqsad));
}

}  // namespace
}  // namespace zumrak
