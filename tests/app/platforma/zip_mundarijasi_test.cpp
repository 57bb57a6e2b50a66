// The zip's own table of contents and the rule that decides which entries may be unpacked:
// nothing may land outside the target folder, on either system.
#include "app/platforma/yangilanish_tizimi.h"
#include "app/platforma/zip_mundarijasi.h"
#include "sinov_zip.h"

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using sinov::sinovZip;
using sinov::ZipQism;
using Tur = ZipYozuvi::Tur;

ZipYozuvi fayl(const char* nom) { return ZipYozuvi{QString::fromUtf8(nom), Tur::fayl, std::nullopt}; }

TEST(ZipYozuviXatosi, SafeEntriesPass) {
    for (const char* nom : {"zumrak_exam.exe", "platforms/qwindows.dll", "data/litsenziyalar/",
                            "a/./b.txt", "a//b", "..a", "a..", "b/..c/d", "Oʻzbek fayl.txt"})
        EXPECT_EQ(zipYozuviXatosi(fayl(nom)), std::nullopt) << nom;
    EXPECT_EQ(zipYozuviXatosi({QStringLiteral("d/"), Tur::papka, 0755}), std::nullopt);
}

TEST(ZipYozuviXatosi, EveryWayOutOfTheFolderIsRefused) {
    struct Hol {
        const char* nom;
        const char* sabab;
    } hollar[] = {
        {"../x", "papkadan chiquvchi yo'l: ../x"},
        {"a/../../x", "papkadan chiquvchi yo'l: a/../../x"},
        {"a\\..\\..\\x", "papkadan chiquvchi yo'l: a\\..\\..\\x"},
        {"..", "papkadan chiquvchi yo'l: .."},
        // Windows drops trailing dots and spaces from a name, so these climb out there too.
        {"a/.../x", "papkadan chiquvchi yo'l: a/.../x"},
        {"a/.. /x", "papkadan chiquvchi yo'l: a/.. /x"},
        {"/etc/passwd", "mutlaq yo'l: /etc/passwd"},
        {"\\Windows\\x.dll", "mutlaq yo'l: \\Windows\\x.dll"},
        {"\\\\server\\share\\x", "mutlaq yo'l: \\\\server\\share\\x"},
        {"C:x.dll", "disk yoki oqim nomi: C:x.dll"},
        {"C:\\Windows\\x.dll", "disk yoki oqim nomi: C:\\Windows\\x.dll"},
        {"a.txt:yashirin", "disk yoki oqim nomi: a.txt:yashirin"},
        {"", "nomsiz yozuv"},
    };
    for (const auto& h : hollar)
        EXPECT_EQ(zipYozuviXatosi(fayl(h.nom)), QString::fromUtf8(h.sabab)) << h.nom;
    EXPECT_EQ(zipYozuviXatosi({QStringLiteral("lib"), Tur::havola, 0777}), QStringLiteral("havola: lib"));
    EXPECT_EQ(zipYozuviXatosi({QStringLiteral("f"), Tur::boshqa, 0644}), QStringLiteral("maxsus fayl: f"));
}

TEST(ZipMundarijasi, ReadsNamesTypesAndModes) {
    const QByteArray zip = sinovZip({
        {"zumrak_exam", "ELF", 0100755},
        {"data/", "", 040755},
        {"data/a.txt", "salom", 0100644},
        {"havola", "/etc", 0120777},
        {"quvur", "", 010644},
        {"dos/", "", 0, 0},
        {"dos/b.txt", "b", 0, 0},
        {"Oʻzbek.txt", "u", 0100600, 3, true},
    });
    const std::vector<ZipYozuvi> y = zipMundarijasi(zip);
    ASSERT_EQ(y.size(), 8u);
    EXPECT_EQ(y[0].nom, QStringLiteral("zumrak_exam"));
    EXPECT_EQ(y[0].tur, Tur::fayl);
    EXPECT_EQ(y[0].unixRejim, 0755u);
    EXPECT_EQ(y[1].tur, Tur::papka);
    EXPECT_EQ(y[2].unixRejim, 0644u);
    EXPECT_EQ(y[3].tur, Tur::havola);
    EXPECT_EQ(y[4].tur, Tur::boshqa);
    EXPECT_EQ(y[5].tur, Tur::papka);
    EXPECT_EQ(y[5].unixRejim, std::nullopt) << "an MS-DOS entry carries no Unix mode";
    EXPECT_EQ(y[6].tur, Tur::fayl);
    EXPECT_EQ(y[7].nom, QStringLiteral("Oʻzbek.txt"));
}

TEST(ZipMundarijasi, RefusesWhatIsNotAZipItUnderstands) {
    const QByteArray yaxshi = sinovZip({{"a", "1"}, {"b", "2"}});
    const qsizetype eocd = yaxshi.size() - 22;
    auto buz = [&](qsizetype joy, QByteArray baytlar) {
        QByteArray b = yaxshi;
        b.replace(joy, baytlar.size(), baytlar);
        return b;
    };
    struct Hol {
        const char* nom;
        QByteArray baytlar;
        const char* sabab;
    } hollar[] = {
        {"empty", QByteArray(), "juda qisqa"},
        {"not a zip", QByteArray(100, 'x'), "oxirgi yozuv topilmadi"},
        {"cut before the end record", yaxshi.left(yaxshi.size() - 1), "oxirgi yozuv topilmadi"},
        {"zip64 count", buz(eocd + 10, QByteArray("\xFF\xFF", 2)), "zip64 qo'llanmaydi"},
        {"multi-disk", buz(eocd + 4, QByteArray("\x01\x00", 2)), "ko'p qismli arxiv"},
        {"directory past the end", buz(eocd + 16, QByteArray("\x00\x00\x01\x00", 4)),
         "markaziy katalog chegaradan tashqarida"},
        {"more entries than the directory holds", buz(eocd + 8, QByteArray("\x09\x00\x09\x00", 4)),
         "yozuv 2 kesilgan"},
        {"name longer than the directory", buz(eocd - 47 + 28, QByteArray("\xFF", 1)),
         "yozuv 1 kesilgan"},
    };
    for (const auto& h : hollar) {
        try {
            zipMundarijasi(h.baytlar);
            ADD_FAILURE() << h.nom << ": no error";
        } catch (const YangilanishXatosi& x) {
            EXPECT_EQ(x.xabar(), "zip arxivi o'qilmadi: " + QString::fromUtf8(h.sabab)) << h.nom;
        }
    }
}

}  // namespace
}  // namespace zumrak
