/*
 * Checks how the text style maps its options onto loaded font faces, and how the icon font picks a
 * family per fill, weight and optical size. `exMatn` takes a weight, a pixel size, a line-height
 * factor and optional extras; `shrift()` gives the `QFont` and `qatorBalandligi()` the line box.
 * Letter spacing and tabular digits are not font features here: each selects a separate family.
 * The fixture loads the bundled fonts before every `TEST_F`, and the icon tests load them
 * themselves.
 */
#include "app/theme/matn_uslubi.h"

#include "app/theme/belgi_kodlari.h"
#include "app/theme/belgi_shrifti.h"
#include "app/theme/shriftlar.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using tokens::exMatn;

// Lays the text out as one shaped line, so features such as contextual alternates are applied. The
// glyph indexes of every run are concatenated in order.
QList<quint32> glyflar(const QString& matn, const QFont& f) {
    QTextLayout l(matn, f);
    l.beginLayout();
    l.createLine();
    l.endLayout();
    QList<quint32> natija;
    for (const QGlyphRun& r : l.glyphRuns())
        natija += r.glyphIndexes();
    return natija;
}

class MatnUslubiTest : public ::testing::Test {
protected:
    // An `ASSERT` in `SetUp` ends the test right there, so no case runs against fallback faces.
    void SetUp() override { ASSERT_TRUE(shriftlarniYukla()); }
};

TEST_F(MatnUslubiTest, OilaUslubgaQarab) {
    struct Holat {
        ExMatnQoshimcha q;
        const char* oila;
    };
    const Holat holatlar[] = {
        {{}, "Onest"},
        {{.em = -0.02}, "Onest Tekis"},
        {{.raqam = true}, "Onest Raqam"},
        {{.em = 0.04, .raqam = true}, "Onest Raqam Tekis"},
    };
    for (const Holat& h : holatlar) {
        for (int vazn : {400, 500, 600, 700, 800}) {
            // The arguments are weight, pixel size, line-height factor and extras, for example 17
            // px with a line box of 17 × 1.2.
            const QFont f = exMatn(vazn, 17, 1.2, h.q).shrift();
            const QRawFont yuz = QRawFont::fromFont(f);
            // The face really comes from that family's file, at that weight.
            EXPECT_EQ(QFontInfo(f).family().toStdString(), h.oila) << vazn;
            // The raw face's own weight must equal the request; a nearer face drawn heavier would
            // report a different weight.
            EXPECT_EQ(yuz.weight(), vazn) << h.oila;
        }
    }
}

// Onest's contextual alternates join "t" to the next letter. With letter spacing a browser turns
// them off, and Qt does not; the style does it through the family.
TEST_F(MatnUslubiTest, HarfOraligidaKontekstShakllariOchadi) {
    const QFont tekis = exMatn(500, 20, 1.2).shrift();
    // At 20 px, an em of −0.02 becomes an absolute spacing of −0.4 px, as checked below.
    const QFont oraliqli = exMatn(500, 20, 1.2, {.em = -0.02}).shrift();
    // Taking the glyph straight from the face, with no shaping, gives the plain "t" to compare
    // against.
    const quint32 oddiyT = QRawFont::fromFont(tekis).glyphIndexesForString(QStringLiteral("t"))[0];
    EXPECT_NE(glyflar(QStringLiteral("ta"), tekis)[0], oddiyT) << "em 0 keeps calt";
    EXPECT_EQ(glyflar(QStringLiteral("ta"), oraliqli)[0], oddiyT) << "em -0.02 turns it off";
    EXPECT_NEAR(oraliqli.letterSpacing(), -0.4, 1.0 / 64);  // Qt keeps 1/64 px
    EXPECT_EQ(oraliqli.letterSpacingType(), QFont::AbsoluteSpacing);
}

TEST_F(MatnUslubiTest, RaqamlarJadvalKengligida) {
    const QFontMetricsF oddiy(exMatn(700, 24, 1.2).shrift());
    const QFontMetricsF raqam(exMatn(700, 24, 1.2, {.raqam = true}).shrift());
    EXPECT_NE(oddiy.horizontalAdvance(QStringLiteral("1111")),
              oddiy.horizontalAdvance(QStringLiteral("0000")));
    const qreal bir = raqam.horizontalAdvance(QStringLiteral("1111"));
    for (const char* s : {"0000", "4444", "7777", "9999"})
        EXPECT_DOUBLE_EQ(raqam.horizontalAdvance(QString::fromLatin1(s)), bir) << s;
    // A timer keeps its width as it counts down.
    EXPECT_DOUBLE_EQ(raqam.horizontalAdvance(QStringLiteral("1:15")),
                     raqam.horizontalAdvance(QStringLiteral("0:59")));
}

TEST_F(MatnUslubiTest, OlchamVaQatorQutisi) {
    // Qt 6.4 matches fonts at whole pixel sizes; the line box keeps the fractional size.
    EXPECT_EQ(QFontInfo(exMatn(700, 12.5, 1.2).shrift()).pixelSize(), 13);
    EXPECT_EQ(QFontInfo(exMatn(700, 12.4, 1.2).shrift()).pixelSize(), 12);
    // 12.5 × 1.3 = 16.25, taken from the fractional size rather than the matched 13 px.
    EXPECT_DOUBLE_EQ(exMatn(400, 12.5, 1.3).qatorBalandligi(), 16.25);
    // 16 × 1.2 = 19.2, which is 1228.8/64; the expected 1228/64 shows the line box is cut down to
    // whole 64ths of a pixel.
    EXPECT_DOUBLE_EQ(exMatn(400, 16, 1.2).qatorBalandligi(), 1228.0 / 64);
}

TEST(BelgiShrifti, OptikOlcham) {
    struct Holat {
        qreal olcham;
        int optik;
    };
    // Sizes under 22 use optical size 20, 22 and 26 use 24, 28 and 36 use 32, and 40 and up use
    // 48.
    const Holat holatlar[] = {{8, 20},  {20, 20}, {21.9, 20}, {22, 24}, {26, 24}, {28, 32},
                              {36, 32}, {40, 48}, {48, 48},   {120, 48}};
    for (const Holat& h : holatlar)
        EXPECT_EQ(belgiOptigi(h.olcham), h.optik) << h.olcham;
    EXPECT_EQ(belgiOilasi(true, 700, 24), QStringLiteral("MaterialSymbolsRounded F1 W700 O24"));
    // An outlined icon asked for at weight 500 is expected from the W400 face.
    EXPECT_EQ(belgiOilasi(false, 500, 20), QStringLiteral("MaterialSymbolsRounded F0 W400 O20"));
}

// Draws one code point with its baseline at y = size and sums the alpha of the whole 64 px image
// as a measure of ink. At 48 px the glyph fits inside the image.
int siyoh(char32_t kod, qreal olcham, bool toldirilgan, int vazn) {
    QImage r(64, 64, QImage::Format_ARGB32_Premultiplied);
    r.fill(Qt::transparent);
    QPainter p(&r);
    p.setFont(belgiShrifti(olcham, toldirilgan, vazn));
    p.setPen(Qt::black);
    p.drawText(QPointF(0, olcham), QString::fromUcs4(&kod, 1));
    p.end();
    int jami = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            jami += qAlpha(r.pixel(x, y));
    return jami;
}

TEST(BelgiShrifti, HarBirNusxadaHarBirBelgi) {
    ASSERT_TRUE(shriftlarniYukla());
    for (bool toldirilgan : {false, true})
        for (int vazn : belgiVaznlari)
            for (int optik : belgiOptiklari) {
                const QRawFont yuz =
                    QRawFont::fromFont(belgiShrifti(optik, toldirilgan, vazn), QFontDatabase::Any);
                ASSERT_TRUE(yuz.isValid());
                EXPECT_EQ(yuz.familyName(), belgiOilasi(toldirilgan, vazn, optik));
                for (const BelgiKodi& b : belgiJadvali)
                    EXPECT_TRUE(yuz.supportsCharacter(uint(b.kod)))
                        << yuz.familyName().toStdString() << " " << b.nom;
            }
    // Fill and weight really differ: a filled heart and a bold one carry more ink.
    const int oddiy = siyoh(belgi::yurak, 48, false, 400);
    // The filled heart needs over 1.5× the outline's ink, and weight 700 over 1.1×.
    EXPECT_GT(siyoh(belgi::yurak, 48, true, 400), oddiy * 3 / 2);
    EXPECT_GT(siyoh(belgi::yurak, 48, false, 700), oddiy * 11 / 10);
}

}  // namespace
}  // namespace zumrak
