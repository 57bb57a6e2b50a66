#include "app/core/fayl.h"
#include "app/core/stansiya.h"
#include "ortaq/kutib_ol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace zumrak {
namespace {

const QString ichki = QStringLiteral(ZUMRAK_API_BASE);

struct Holat {
    const char* nom;
    std::optional<QByteArray> fayl;  // nothing: no file at all
    QString api;
    std::optional<QString> nomi, telefon, parol;
};

TEST(StansiyaFayli, HarBirKalitOzichaOrtgaQaytadi) {
    const std::optional<QString> yoq;
    const std::vector<Holat> jadval = {
        {"fayl yo'q", std::nullopt, ichki, yoq, yoq, yoq},
        {"yaroqsiz JSON", QByteArray("{\"nom\": "), ichki, yoq, yoq, yoq},
        {"JSON ro'yxat", QByteArray("[\"nom\"]"), ichki, yoq, yoq, yoq},
        {"JSON satr", QByteArray("\"nom\""), ichki, yoq, yoq, yoq},
        {"yaroqsiz UTF-8", QByteArray("{\"nom\": \"a\xff\"}"), ichki, yoq, yoq, yoq},
        {"to'liq",
         QByteArray(R"({"api":"http://127.0.0.2:3000/api","nom":"1-xona","telefon":"+998901234567","parol":"maxfiy","boshqa":1})"),
         "http://127.0.0.2:3000/api", QString("1-xona"), QString("+998901234567"), QString("maxfiy")},
        {"api son", QByteArray(R"({"api": 42, "nom": "A"})"), ichki, QString("A"), yoq, yoq},
        {"api manzil emas", QByteArray(R"({"api": "bu manzil emas"})"), ichki, yoq, yoq, yoq},
        {"api bo'sh", QByteArray(R"({"api": ""})"), ichki, yoq, yoq, yoq},
        {"oxirida slashlar", QByteArray(R"({"api": "https://m.example/api//"})"),
         "https://m.example/api//", yoq, yoq, yoq},
        {"telefon bo'shliqlar bilan", QByteArray(R"({"telefon": "  +998 90  "})"), ichki, yoq,
         QString("  +998 90  "), yoq},
        {"satr bo'lmagan qiymatlar",
         QByteArray(R"({"nom": null, "telefon": 998, "parol": ["x"], "api": {"a":1}})"), ichki, yoq,
         yoq, yoq},
        {"BOM bilan", QByteArray("\xEF\xBB\xBF{\"nom\": \"O\xCA\xBBqituvchi\"}"), ichki,
         QString::fromUtf8("O\xCA\xBBqituvchi"), yoq, yoq},
    };
    for (const auto& h : jadval) {
        QTemporaryDir papka;
        ASSERT_TRUE(papka.isValid());
        if (h.fayl) {
            QFile f(papka.filePath("stansiya.json"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*h.fayl);
        }
        const Stansiya s = sinov::kutibOl(stansiyaniOqi(papka.path()));
        EXPECT_EQ(s.api.toString(), h.api) << h.nom;
        EXPECT_EQ(s.nom, h.nomi) << h.nom;
        EXPECT_EQ(s.telefon, h.telefon) << h.nom;
        EXPECT_EQ(s.parol, h.parol) << h.nom;
        EXPECT_EQ(s.sessiya, nullptr) << h.nom;
        EXPECT_FALSE(s.joriyToken()) << h.nom;
    }
}

TEST(StansiyaFayli, OqibBolmaydiganFaylBoshDeyiladi) {
    QTemporaryDir papka;
    // A folder where the file should be: reading fails, startup goes on.
    ASSERT_TRUE(QDir(papka.path()).mkdir("stansiya.json"));
    const Stansiya s = stansiyaFaylidan(papka.path());
    EXPECT_EQ(s.api.toString(), ichki);
    EXPECT_FALSE(s.nom);
}

TEST(StansiyaFayli, IchkiManzilYaroqsizBolsaIshlabChiqishManzili) {
    EXPECT_EQ(standartApi(QStringLiteral("https://markaz.example/test/api")).toString(),
              "https://markaz.example/test/api");
    for (const char* yomon : {"", "::", "markaz yo'q", "https://"})
        EXPECT_EQ(standartApi(QString::fromUtf8(yomon)).toString(), "http://127.0.0.1:3000/api")
            << yomon;
}

TEST(FaylYoli, PlatformaAjratkichiBilan) {
#ifdef Q_OS_WIN
    EXPECT_EQ(faylYoli("C:\\a\\b", "stansiya.json"), "C:\\a\\b\\stansiya.json");
#else
    EXPECT_EQ(faylYoli("/a/b", "stansiya.json"), "/a/b/stansiya.json");
    EXPECT_EQ(faylYoli("/a/b/", "stansiya.json"), "/a/b/stansiya.json");
#endif
}

TEST(AtomikYoz, AlmashtiradiVaYonFaylQoldirmaydi) {
    QTemporaryDir papka;
    const QString yol = faylYoli(papka.path(), "korinish.json");
    atomikYoz(yol, "birinchi");
    atomikYoz(yol, "ikkinchi");
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "ikkinchi");
    EXPECT_FALSE(QFile::exists(yol + ".yangi"));

    // The target cannot be replaced (it is a non-empty folder): the old state stays, the
    // failure reaches the caller, and no side file is left.
    const QString papkaYol = faylYoli(papka.path(), "band");
    QDir(papka.path()).mkpath("band/ichida");
    EXPECT_THROW(atomikYoz(papkaYol, "x"), FaylXatosi);
    EXPECT_FALSE(QFile::exists(papkaYol + ".yangi"));
    EXPECT_THROW(atomikYoz(faylYoli(papka.path(), "yoq/fayl"), "x"), FaylXatosi);
}

}  // namespace
}  // namespace zumrak
