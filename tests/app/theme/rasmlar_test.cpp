#include "app/theme/rasmlar.h"

#include "app/core/ism.h"
#include "app/royxat/oquvchi.h"
#include "app/royxat/qadam_turi.h"
#include "app/royxat/royxat_holati.h"

#include <QDirIterator>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <optional>

namespace zumrak {
namespace {

QString yolMatni(const RasmFayli& r) {
    return QString::fromLatin1(r.yol.data(), qsizetype(r.yol.size()));
}

bool shaffof(const QImage& rasm, int x, int y) { return qAlpha(rasm.pixel(x, y)) <= 8; }

// Opaque pixels, counted: a picture rendered without its artwork is fully transparent.
int toliqPiksellar(const QImage& rasm) {
    int son = 0;
    for (int y = 0; y < rasm.height(); ++y)
        for (int x = 0; x < rasm.width(); ++x) son += qAlpha(rasm.pixel(x, y)) >= 250;
    return son;
}

// Artwork that reaches the top, left or right edge has been cut off by a wrong layout. The bottom
// may be touched: the characters stand on it.
QString kesilganChet(const QImage& rasm) {
    for (int x = 0; x < rasm.width(); ++x)
        if (!shaffof(rasm, x, 0)) return QStringLiteral("top");
    for (int y = 0; y < rasm.height(); ++y) {
        if (!shaffof(rasm, 0, y)) return QStringLiteral("left");
        if (!shaffof(rasm, rasm.width() - 1, y)) return QStringLiteral("right");
    }
    return {};
}

// Mean difference per channel (0..255) between the 1x file and the 2x file brought to 1x: a 2x
// file of another picture differs by 20 or more, resampling the same one by under 5.
double farq(const QImage& bir, const QImage& ikki) {
    const QImage a = bir.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage b = ikki.scaled(bir.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    double jami = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int i = 0; i < a.width() * 4; ++i) jami += std::abs(int(p[i]) - int(q[i]));
    }
    return jami / (double(a.width()) * a.height() * 4);
}

TEST(Rasmlar, HarBiriResursdanIkkalaOlchamdaYuklanadi) {
    for (const RasmFayli& r : rasmFayllari) {
        const QString yol = yolMatni(r);
        SCOPED_TRACE(yol.toStdString());
        const QImage bir(rasmManbasi(yol));
        const QImage ikki(rasmManbasi(yol, 2));
        ASSERT_FALSE(bir.isNull());
        ASSERT_FALSE(ikki.isNull());
        EXPECT_EQ(bir.size(), QSize(r.en, r.boy));
        EXPECT_EQ(ikki.size(), QSize(2 * r.en, 2 * r.boy));
        for (const QImage* rasm : {&bir, &ikki}) {
            ASSERT_TRUE(rasm->hasAlphaChannel()) << "pictures lie on cards of any colour";
            EXPECT_TRUE(shaffof(*rasm, 0, 0)) << "the background must be transparent";
            // At least a tenth of the box is artwork: not blank, not a speck.
            EXPECT_GE(toliqPiksellar(*rasm), rasm->width() * rasm->height() / 10);
            EXPECT_EQ(kesilganChet(*rasm), QString()) << rasm->width() << " px wide";
        }
        EXPECT_LT(farq(bir, ikki), 8.0) << "the 2x file shows another picture";
    }
}

// The resources hold exactly the listed pictures, each at 1x and 2x: a name left out of the
// build or a stray file shows here rather than as an empty box on a screen.
TEST(Rasmlar, ResurslardaFaqatRoyxatdagilar) {
    QSet<QString> kutilgan;
    for (const RasmFayli& r : rasmFayllari) {
        kutilgan.insert(rasmManbasi(yolMatni(r)));
        kutilgan.insert(rasmManbasi(yolMatni(r), 2));
    }
    QSet<QString> bor;
    QDirIterator it(QStringLiteral(":/assets/dizayn"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) bor.insert(it.next());
    EXPECT_EQ(bor, kutilgan);
}

// The paths the list and name helpers hand to the screens are pictures the program carries.
TEST(Rasmlar, DasturNomlaganYollarRoyxatda) {
    QStringList yollar;
    for (const QString& ism : {QStringLiteral("Rahimova Zulfiya"), QStringLiteral("Rahimov Jasur")})
        yollar << yuzRasmi(ism) << examPersonaji(ism);
    for (QadamTuri t : {QadamTuri::grammatika, QadamTuri::lugat, QadamTuri::shadowing,
                        QadamTuri::speaking, QadamTuri::shaxsiy})
        yollar << rasm(t);
    yollar << rasm(std::optional<QadamTuri>());
    for (TesterKodi kod : {TesterKodi::ertaga, TesterKodi::qayta, TesterKodi::blok,
                           TesterKodi::yoq}) {
        Oquvchi o;
        o.code = kod;
        const auto s = sabab(o);
        ASSERT_TRUE(s.has_value());
        yollar << s->rasm;
    }
    for (const QString& yol : yollar) EXPECT_TRUE(rasmOlchami(yol).isValid()) << yol.toStdString();
}

TEST(Rasmlar, ManbaVaOlcham) {
    const QString otdi = QStringLiteral("assets/dizayn/img/otdi.png");
    EXPECT_EQ(rasmManbasi(otdi), QStringLiteral(":/assets/dizayn/img/otdi.png"));
    EXPECT_EQ(rasmManbasi(otdi, 1.0), QStringLiteral(":/assets/dizayn/img/otdi.png"));
    EXPECT_EQ(rasmManbasi(otdi, 0.4), QStringLiteral(":/assets/dizayn/img/otdi.png"));
    EXPECT_EQ(rasmManbasi(otdi, 1.25), QStringLiteral(":/assets/dizayn/img/otdi@2x.png"));
    EXPECT_EQ(rasmOlchami(otdi), QSize(64, 64));
    EXPECT_EQ(rasmOlchami(QStringLiteral("assets/dizayn/qiz-tabrik.png")), QSize(340, 400));
    EXPECT_FALSE(rasmOlchami(QStringLiteral("assets/dizayn/img/yoq.png")).isValid());
    EXPECT_FALSE(rasmOlchami(QStringLiteral(":/assets/dizayn/img/otdi.png")).isValid())
        << "paths are named without the resource prefix";
}

}  // namespace
}  // namespace zumrak
