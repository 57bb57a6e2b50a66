#include "app/karkas/brauzer_tayanch.h"
#include "app/karkas/tayanch.h"
#include "app/karkas/yozuv.h"

#include "app/theme/rang.h"
#include "app/theme/shriftlar.h"

#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace zumrak {
namespace {

using tokens::exMatn;

class YozuvTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shriftlarniYukla()); }
};

QImage chiz(QWidget& w, qreal dpr) {
    QImage r(w.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    r.setDevicePixelRatio(dpr);
    r.fill(Qt::white);
    w.render(&r);
    return r;
}

// The lowest row with ink in a column range: where the baseline of "HHH" sits.
int pastkiSiyoh(const QImage& r, int x0, int x1) {
    for (int y = r.height() - 1; y >= 0; --y)
        for (int x = x0; x < x1; ++x)
            if (qGray(r.pixel(x, y)) < 100)
                return y;
    return -1;
}

TEST_F(YozuvTest, TayanchlarButunQurilmaPikselida) {
    QWidget oyna;
    oyna.resize(400, 300);
    auto* y = new Yozuv(QStringLiteral("Bir ikki uch to'rt besh olti yetti sakkiz"),
                        exMatn(600, 17, 1.35), &oyna);
    y->setGeometry(10, 23, 120, 200);
    for (qreal r : {1.0, 1.5, 2.0}) {
        const QList<qreal> bazalar = y->tayanchlar(23, r);
        ASSERT_GE(bazalar.size(), 3);
        const qreal L = exMatn(600, 17, 1.35).qatorBalandligi();
        for (int i = 0; i < bazalar.size(); ++i) {
            const qreal d = (23 + bazalar[i]) * r;
            EXPECT_NEAR(d, std::round(d), 1e-9) << "line " << i << " at " << r;
            // Each line sits at the browser's baseline of its own box, within one device pixel.
            EXPECT_NEAR(bazalar[i], i * L + tayanch::brauzerda(17, 1.35), 0.5 / r + 1e-9);
        }
    }
}

TEST_F(YozuvTest, BoshAjratmaOddiyMatn) {
    Yozuv oddiy(QStringLiteral("Abdullayeva Madina"), exMatn(700, 16, 1.3));
    Yozuv bosh(QStringLiteral("Abdullayeva Madina"), exMatn(700, 16, 1.3));
    Yozuv ajratilgan(QStringLiteral("Abdullayeva Madina"), exMatn(700, 16, 1.3));
    bosh.setAjratma(Yozuv::Ajratma{3, 3});
    ajratilgan.setAjratma(Yozuv::Ajratma::ismdan(ajratish(QStringLiteral("Abdullayeva Madina"),
                                                           QStringLiteral("madi"))));
    for (Yozuv* y : {&oddiy, &bosh, &ajratilgan})
        y->resize(220, 30);
    EXPECT_TRUE(bosh.ajratmaQutilari(0, 1).isEmpty());
    EXPECT_EQ(chiz(bosh, 1), chiz(oddiy, 1));

    const QList<QRectF> qutilar = ajratilgan.ajratmaQutilari(0, 1);
    ASSERT_EQ(qutilar.size(), 1);
    const qreal baza = ajratilgan.tayanchlar(0, 1)[0];
    EXPECT_DOUBLE_EQ(qutilar[0].top(), baza - std::round(0.97 * 16));
    EXPECT_DOUBLE_EQ(qutilar[0].bottom(), baza + std::round(0.305 * 16));
    const QImage r = chiz(ajratilgan, 1);
    const QPoint orta = qutilar[0].center().toPoint();
    EXPECT_NE(r, chiz(oddiy, 1));
    // Behind the match the highlight colour shows between the letters.
    bool fonBor = false;
    for (int x = int(qutilar[0].left()) + 1; x < int(qutilar[0].right()); ++x)
        fonBor |= r.pixelColor(x, int(qutilar[0].top()) + 1) == rang::moslikFon;
    EXPECT_TRUE(fonBor);
    EXPECT_NE(r.pixelColor(orta.x(), int(qutilar[0].bottom()) + 3), rang::moslikFon)
        << "only behind the line box";
}

TEST_F(YozuvTest, SigmasaUchNuqta) {
    Yozuv y(QStringLiteral("Juda uzun ism familiya otasining ismi bilan birga"),
            exMatn(500, 15, 1.3));
    y.setMaxQator(1);
    y.resize(150, 20);
    EXPECT_TRUE(y.koringanMatn().endsWith(QChar(0x2026)));
    EXPECT_EQ(y.heightForWidth(150), int(std::ceil(exMatn(500, 15, 1.3).qatorBalandligi())));
    y.setMaxQator(2);
    EXPECT_EQ(y.heightForWidth(150), int(std::ceil(2 * exMatn(500, 15, 1.3).qatorBalandligi())));
    y.setTugash(Tugash::kesish);
    y.setMaxQator(1);
    EXPECT_FALSE(y.koringanMatn().endsWith(QChar(0x2026)));
}

TEST_F(YozuvTest, TahrirMaydoniYozuvBilanBirXilTayanchda) {
    const MatnUslubi u = exMatn(500, 18, 1.25, {.rang = QColor(Qt::black)});
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        BrauzerTayanch t(u);
        t.setText(QStringLiteral("HHH"));
        const int boy = 56;
        // The Yozuv's line box centred in the same height as the field's.
        QWidget ota;
        ota.resize(200, boy);
        auto* y = new Yozuv(QStringLiteral("HHH"), u, &ota);
        y->setTekislash(Qt::AlignLeft | Qt::AlignVCenter);
        y->setGeometry(0, 0, 200, boy);
        t.resize(200, boy);
        const QImage a = chiz(ota, dpr), b = chiz(t, dpr);
        // QLineEdit places its line by a rounded ascent: at 2x it can sit one device pixel low.
        EXPECT_NEAR(pastkiSiyoh(a, 0, int(60 * dpr)), pastkiSiyoh(b, 0, int(60 * dpr)), dpr - 1);
        // (56 − 22.5) / 2 + 17 = 33.75: on the pixel below.
        EXPECT_EQ(t.tayanchY(), 34);
        // The text starts at the left edge in both.
        auto birinchiUstun = [](const QImage& r) {
            for (int x = 0; x < r.width(); ++x)
                for (int yy = 0; yy < r.height(); ++yy)
                    if (qGray(r.pixel(x, yy)) < 100)
                        return x;
            return -1;
        };
        EXPECT_NEAR(birinchiUstun(a), birinchiUstun(b), 1);
    }
}

}  // namespace
}  // namespace zumrak
