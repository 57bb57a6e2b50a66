#include "app/theme/shriftlar.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

QFont onest(QFont::Weight vazn) {
    QFont f(shriftOilasi());
    f.setPixelSize(16);
    f.setWeight(vazn);
    return f;
}

TEST(Shriftlar, HarBirVaznFaylIchidanYuklanadi) {
    ASSERT_TRUE(shriftlarniYukla());
    EXPECT_TRUE(shriftlarniYukla()) << "a second call gives the same answer";
    EXPECT_TRUE(QFontDatabase::families().contains("Onest"));
    // Nothing is installed on the machine: the faces must come from the resources linked in.
    for (QFont::Weight vazn : shriftVaznlari)
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/shriftlar/Onest-%1.ttf").arg(int(vazn))))
            << int(vazn);
}

// A damaged or foreign file must not stop the station: it is refused and nothing is left behind.
TEST(Shriftlar, YaroqsizFaylRadEtiladi) {
    QTemporaryDir papka;
    ASSERT_TRUE(papka.isValid());
    QFile buzuq(papka.filePath("buzuq.ttf"));
    ASSERT_TRUE(buzuq.open(QIODevice::WriteOnly));
    buzuq.write(QByteArray("\x00\x01\x00\x00 not a font", 16));
    buzuq.close();
    const QStringList oldin = QFontDatabase::families();
    EXPECT_FALSE(shriftFayliniYukla(buzuq.fileName()));
    EXPECT_FALSE(shriftFayliniYukla(papka.filePath("yoq.ttf")));
    EXPECT_FALSE(shriftFayliniYukla(QStringLiteral(":/shriftlar/yoq.ttf")));
    EXPECT_EQ(QFontDatabase::families(), oldin);
}

// A weight missing from the files would be drawn from the next face with a synthetic stroke.
TEST(Shriftlar, HarBirVaznOzYuziga) {
    ASSERT_TRUE(shriftlarniYukla());
    struct Holat {
        QFont::Weight vazn;
        const char* uslub;
    };
    const Holat holatlar[] = {{QFont::Normal, "Regular"},
                              {QFont::Medium, "Medium"},
                              {QFont::DemiBold, "SemiBold"},
                              {QFont::Bold, "Bold"},
                              {QFont::ExtraBold, "ExtraBold"}};
    static_assert(std::size(holatlar) == shriftVaznlari.size());
    const QStringList uslublar = QFontDatabase::styles(shriftOilasi());
    for (const Holat& h : holatlar) {
        SCOPED_TRACE(h.uslub);
        const QFont f = onest(h.vazn);
        EXPECT_EQ(QFontInfo(f).family().toStdString(), "Onest");
        const QRawFont yuz = QRawFont::fromFont(f);
        ASSERT_TRUE(yuz.isValid());
        EXPECT_EQ(yuz.familyName().toStdString(), "Onest");
        EXPECT_EQ(yuz.styleName().toStdString(), h.uslub);
        EXPECT_TRUE(uslublar.contains(h.uslub)) << uslublar.join(',').toStdString();
    }
}

// Uzbek text must not fall back glyph by glyph: the apostrophe forms of o', g' and the
// separator, and the Cyrillic letters, all from Onest itself.
TEST(Shriftlar, OzbekHarflariOnestda) {
    ASSERT_TRUE(shriftlarniYukla());
    const QString harflar = QStringLiteral(
        "O'quvchi G'ayrat o\u02BBzbek g\u02BBalaba ma\u02BClumot O\u2018zbekiston qo\u2019shiq "
        "Sh ch ng \u040E\u045E \u049A\u049B \u0492\u0493 \u04B2\u04B3 \u2014 \u2026 \u2116");
    for (QFont::Weight vazn : shriftVaznlari) {
        const QRawFont yuz = QRawFont::fromFont(onest(vazn));
        ASSERT_EQ(yuz.familyName().toStdString(), "Onest") << int(vazn);
        for (QChar c : harflar)
            EXPECT_TRUE(yuz.supportsCharacter(c))
                << int(vazn) << " U+" << QString::number(c.unicode(), 16).toStdString();
    }
}

}  // namespace
}  // namespace zumrak
