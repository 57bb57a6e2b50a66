#include "app/karkas/maydon_olchami.h"
#include "app/karkas/rasm.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

TEST(MaydonOlchami, IchkaridanTopiladi_HarOzgarishdaXabarBeradi) {
    QWidget oyna;
    oyna.resize(1280, 720);
    auto* hudud = new QWidget(&oyna);
    hudud->setGeometry(0, 88, 1280, 632);
    auto* manba = new MaydonOlchamiManbai(hudud);
    auto* ichki = new QWidget(new QWidget(hudud));
    oyna.show();  // hidden widgets get their resize events only when shown

    ASSERT_EQ(MaydonOlchamiManbai::topish(ichki), manba);
    EXPECT_EQ(MaydonOlchamiManbai::topish(&oyna), nullptr);
    EXPECT_EQ(manba->olcham(), (MaydonOlchami{1280 - 64, 632 - 36, QSize(1280, 720)}));

    QSignalSpy xabar(manba, &MaydonOlchamiManbai::ozgardi);
    hudud->resize(1000, 632);
    EXPECT_EQ(manba->olcham().en, 1000 - 64);
    // The window alone growing changes the record too (views read the window size).
    oyna.resize(1600, 900);
    EXPECT_EQ(manba->olcham().oyna, QSize(1600, 900));
    EXPECT_EQ(xabar.count(), 2);
    hudud->resize(1000, 632);  // no change, no notice
    EXPECT_EQ(xabar.count(), 2);
}

TEST(Rasm, FaylYoqBolsaHechNimaChizilmaydi) {
    Rasm r(QStringLiteral("assets/dizayn/yoq-rasm.png"), 80, 60);
    EXPECT_EQ(r.size(), QSize(80, 60));
    for (qreal dpr : {1.0, 2.0}) {
        QImage rasm(QSize(80, 60) * dpr, QImage::Format_ARGB32_Premultiplied);
        rasm.setDevicePixelRatio(dpr);
        rasm.fill(Qt::transparent);
        r.render(&rasm, QPoint(), QRegion(), QWidget::DrawChildren);  // no window background
        QImage bosh(rasm.size(), rasm.format());
        bosh.setDevicePixelRatio(dpr);
        bosh.fill(Qt::transparent);
        EXPECT_EQ(rasm, bosh);
    }
    EXPECT_TRUE(rasmYukla(QStringLiteral("assets/dizayn/yoq-rasm.png"), 2).isNull());
    EXPECT_TRUE(rasmYukla(QString(), 1).isNull());
}

// A picture shown larger than its logical size at 1x must come from the 2x file, not be blown up.
TEST(Rasm, KattalashtirilganRasm2xFayldanOlinadi) {
    const QString yol = QStringLiteral("assets/dizayn/img/otdi.png");  // 64 × 64 logical
    QImage rasm(128, 128, QImage::Format_ARGB32_Premultiplied);
    rasm.fill(Qt::transparent);
    {
        QPainter p(&rasm);
        rasmChiz(p, QRectF(0, 0, 128, 128), yol);
    }
    const QImage ikki = QImage(QStringLiteral(":/assets/dizayn/img/otdi@2x.png"))
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(ikki.size(), QSize(128, 128));
    EXPECT_EQ(rasm, ikki);
}

}  // namespace
}  // namespace zumrak
