#include "app/theme/soya.h"

#include "app/theme/tashqi_soya.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zumrak {
namespace {

QImage shaffofRasm(QSize s, qreal dpr = 1) {
    QImage r(s * dpr, QImage::Format_ARGB32_Premultiplied);
    r.setDevicePixelRatio(dpr);
    r.fill(Qt::transparent);
    return r;
}

// 1 − Φ(x / σ): how much of a blurred straight edge reaches x pixels past it.
double qoldiq(double x, double sigma) { return 0.5 * std::erfc(x / (sigma * std::sqrt(2.0))); }

TEST(Soya, QirragidanGaussBoyichaSusayadi) {
    // A long box with one black shadow of blur 40 (σ 20): away from the corners the right edge's
    // falloff is the Gaussian's tail.
    soyaKeshiniTozala();
    const Soyalar qora{tokens::cssSoya(QColor(0, 0, 0), 0, 40)};
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        QImage r = shaffofRasm({700, 500}, dpr);
        QPainter p(&r);
        soyaChiz(p, QRectF(100, 100, 400, 300), 24, qora);
        p.end();
        const int y = int(250 * dpr);
        for (int x : {0, 5, 10, 20, 30, 40, 50}) {
            const int px = int((500 + x) * dpr);
            const double kutilgan = 255 * qoldiq(x + 0.5 / dpr, 20);
            EXPECT_NEAR(qAlpha(r.pixel(px, y)), kutilgan, 3) << "x = " << x;
        }
        EXPECT_EQ(qAlpha(r.pixel(int(660 * dpr), y)), 0) << "beyond 3σ";
        // The box itself is left untouched, as CSS does.
        EXPECT_EQ(qAlpha(r.pixel(int(300 * dpr), y)), 0);
    }
}

// The blur sums every window term by term, as written in the book; the program's skips the
// windows of a shape that are all empty or all full, which must give the very same bytes.
QImage oddiyXiralash(const QImage& alfa, qreal sigma) {
    const int r = int(std::ceil(3 * sigma));
    std::vector<float> w(std::size_t(2 * r + 1));
    double jami = 0;
    for (int k = -r; k <= r; ++k) {
        const double q = std::exp(-(double(k) * k) / (2 * sigma * sigma));
        w[std::size_t(k + r)] = float(q);
        jami += q;
    }
    for (float& q : w)
        q = float(q / jami);
    const int W = alfa.width(), H = alfa.height();
    std::vector<float> o(std::size_t(W) * std::size_t(H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float t = 0;
            for (int k = std::max(-r, -x); k <= std::min(r, W - 1 - x); ++k)
                t += w[std::size_t(k + r)] * alfa.constScanLine(y)[x + k];
            o[std::size_t(y) * std::size_t(W) + std::size_t(x)] = t;
        }
    QImage n(W, H, QImage::Format_Alpha8);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float t = 0;
            for (int k = std::max(-r, -y); k <= std::min(r, H - 1 - y); ++k)
                t += w[std::size_t(k + r)] * o[std::size_t(y + k) * std::size_t(W) + std::size_t(x)];
            n.scanLine(y)[x] = uchar(std::clamp(int(std::lround(t)), 0, 255));
        }
    return n;
}

TEST(Soya, XiralashOddiyHisobBilanBaytmaBaytTeng) {
    struct Shakl {
        QRectF quti;
        qreal radius;
        qreal sigma;
    };
    // Boxes on whole and half pixels, wide and narrow, touching the image's edge, blurred
    // less and more than their own size.
    const Shakl shakllar[] = {{{20, 20, 120, 60}, 16, 6},     {{10.5, 7.25, 90, 40}, 8, 12},
                              {{0, 30, 160, 30}, 0, 4},       {{40, 0, 30, 100}, 14, 16},
                              {{5, 5, 150, 90}, 45, 2.5}};
    for (const Shakl& sh : shakllar) {
        SCOPED_TRACE(sh.sigma);
        QImage maska(160, 100, QImage::Format_Alpha8);
        maska.fill(0);
        QPainter m(&maska);
        m.setRenderHint(QPainter::Antialiasing);
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::black);
        m.drawRoundedRect(sh.quti, sh.radius, sh.radius);
        m.end();
        EXPECT_EQ(gaussXiralash(maska, sh.sigma), oddiyXiralash(maska, sh.sigma));
    }
}

TEST(Soya, UzunQutiKichikdanChozilganiToliqXiralashgaTeng) {
    // The cached shadow of a long box is a small blurred box stretched; it must match blurring
    // the whole box.
    soyaKeshiniTozala();
    const Soyalar s{tokens::cssSoya(QColor(0, 0, 0), 0, 24)};
    const QRectF quti(40.0, 40.0, 520.0, 300.0);
    QImage r = shaffofRasm({640, 420});
    QPainter p(&r);
    soyaChiz(p, quti, 20, s, SoyaIchi::toliq);
    p.end();

    QImage maska(640, 420, QImage::Format_Alpha8);
    maska.fill(0);
    {
        QPainter m(&maska);
        m.setRenderHint(QPainter::Antialiasing);
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::black);
        m.drawRoundedRect(quti, 20, 20);
    }
    const QImage tolik = gaussXiralash(maska, 12);
    int eng = 0;
    for (int y = 0; y < 420; y += 3)
        for (int x = 0; x < 640; x += 3)
            eng = std::max(eng, std::abs(qAlpha(r.pixel(x, y)) - tolik.constScanLine(y)[x]));
    EXPECT_LE(eng, 1);
}

TEST(Soya, UzunQutiOrtasiTakrorlanganiToliqXiralashgaTeng) {
    // A box far taller or wider than its shadow's reach is drawn from a short composite with the
    // middle row or column repeated; with an offset shadow, whole or cut out, it must still match
    // blurring the whole box around it: every side and corner.
    const Soyalar s{tokens::cssSoya(QColor(0, 0, 0), 12, 24)};
    for (const QSizeF olcham : {QSizeF(300, 1600), QSizeF(1600, 300), QSizeF(900, 700)}) {
        SCOPED_TRACE(olcham.width());
        const QRectF quti(QPointF(40, 40), olcham);
        const QSize rasmOlchami = olcham.toSize() + QSize(80, 120);
        QImage maska(rasmOlchami, QImage::Format_Alpha8);
        maska.fill(0);
        {
            QPainter m(&maska);
            m.setRenderHint(QPainter::Antialiasing);
            m.setPen(Qt::NoPen);
            m.setBrush(Qt::black);
            m.drawRoundedRect(quti.translated(0, 12), 20, 20);
        }
        const QImage tolik = gaussXiralash(maska, 12);
        for (SoyaIchi ichi : {SoyaIchi::toliq, SoyaIchi::kesilgan}) {
            SCOPED_TRACE(int(ichi));
            soyaKeshiniTozala();
            QImage r = shaffofRasm(rasmOlchami);
            QPainter p(&r);
            soyaChiz(p, quti, 20, s, ichi);
            p.end();
            int eng = 0;
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x) {
                    if (ichi == SoyaIchi::kesilgan && quti.adjusted(-1, -1, 1, 1).contains(x, y))
                        continue;
                    eng = std::max(eng,
                                   std::abs(qAlpha(r.pixel(x, y)) - tolik.constScanLine(y)[x]));
                }
            EXPECT_LE(eng, 1);
        }
    }
}

TEST(Soya, QaytaChizishXiralashmaydi) {
    soyaKeshiniTozala();
    QImage r = shaffofRasm({400, 300});
    QPainter p(&r);
    const int oldin = soyaXiralashlari();
    soyaChiz(p, QRectF(50, 50, 300, 180), 24, ExSoya::karta);
    const int birinchi = soyaXiralashlari();
    EXPECT_GT(birinchi, oldin);
    for (int i = 0; i < 5; ++i)
        soyaChiz(p, QRectF(50 + i, 50 + 2 * i, 300, 180), 24, ExSoya::karta);
    EXPECT_EQ(soyaXiralashlari(), birinchi) << "same size elsewhere: copied, not blurred";
    // Another height of the same card needs no new blur either: the blurred corner is reused.
    soyaChiz(p, QRectF(50, 50, 300, 240), 24, ExSoya::karta);
    EXPECT_EQ(soyaXiralashlari(), birinchi);
    soyaChiz(p, QRectF(50, 50, 300, 180), 24, ExSoya::chip);
    EXPECT_GT(soyaXiralashlari(), birinchi) << "another shadow list is blurred once";
}

TEST(ExSoya, HalqalarRoyxatTartibidaChiziladi) {
    // "0 0 0 3px #FFFFFF,0 0 0 6px #EF7D06": white next to the box, orange outside it.
    const Soyalar s = ExSoya::css(QStringLiteral("0 0 0 3px #FFFFFF,0 0 0 6px #EF7D06"));
    ASSERT_EQ(s.size(), 2);
    QImage r = shaffofRasm({100, 100});
    QPainter p(&r);
    soyaChiz(p, QRectF(20, 20, 60, 60), 0, s);
    p.end();
    EXPECT_EQ(r.pixelColor(18, 50), QColor(Qt::white));
    EXPECT_EQ(r.pixelColor(15, 50), QColor(0xEF, 0x7D, 0x06));
    EXPECT_EQ(qAlpha(r.pixel(12, 50)), 0);
}

TEST(ExSoya, IchkiSoyaVaNotanishMatnBosh) {
    EXPECT_TRUE(ExSoya::css(QStringLiteral("inset 0 0 0 10px rgba(229,72,77,.55)")).isEmpty());
    EXPECT_TRUE(ExSoya::hammasi().contains(QStringLiteral("inset 0 0 0 10px rgba(229,72,77,.55)")));
    EXPECT_TRUE(ExSoya::css(QStringLiteral("0 1px 2px red")).isEmpty());
    EXPECT_EQ(ExSoya::css(QStringLiteral("0 2px 4px rgba(27,21,48,.03),0 12px 32px rgba(27,21,48,.06)")),
              ExSoya::karta);
    // A blur of 1 or less is no blur; CSS blur radius 2σ otherwise.
    EXPECT_EQ(tokens::cssSoya(Qt::black, 0, 1).sigma(), 0);
    EXPECT_EQ(tokens::cssSoya(Qt::black, 0, 32).sigma(), 16);
}

TEST(TashqiSoya, VidjetChegarasidanTashqariChiziladi) {
    QWidget ota;
    ota.resize(300, 200);
    ota.setAutoFillBackground(true);
    QPalette pal = ota.palette();
    pal.setColor(QPalette::Window, Qt::white);
    ota.setPalette(pal);
    auto* karta = new QWidget(&ota);
    karta->setGeometry(60, 40, 180, 100);
    new TashqiSoya(karta, {tokens::cssSoya(QColor(0, 0, 0), 10, 20)}, 24);
    ota.show();
    const QImage r = ota.grab().toImage();
    // Below the card, outside its own rectangle, the shadow darkens the parent.
    EXPECT_LT(qGray(r.pixel(150, 145)), 200);
    EXPECT_EQ(qGray(r.pixel(150, 195)), 255);
    // The card paints nothing, and the shadow leaves its inside alone.
    EXPECT_EQ(qGray(r.pixel(150, 90)), 255);
    // It follows the card: moved, hidden, gone.
    EXPECT_LT(qGray(r.pixel(150, 165)), 250);
    karta->move(10, 10);
    EXPECT_EQ(qGray(ota.grab().toImage().pixel(150, 165)), 255);
    karta->hide();
    EXPECT_EQ(qGray(ota.grab().toImage().pixel(100, 115)), 255);
    QPointer<QWidget> soya = ota.findChild<TashqiSoya*>();
    ASSERT_TRUE(soya);
    delete karta;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(soya);
}

TEST(TashqiSoya, OtkazadiganIdishChetidaKesilmaydi) {
    // A tight container around a card would cut its shadow at the container's edges.
    QWidget ota;
    ota.resize(300, 240);
    ota.setAutoFillBackground(true);
    QPalette pal = ota.palette();
    pal.setColor(QPalette::Window, Qt::white);
    ota.setPalette(pal);
    auto* idish = new QWidget(&ota);
    auto* ichki = new QWidget(idish);
    soyaniOtkaz(idish);
    soyaniOtkaz(ichki);
    idish->setGeometry(60, 40, 180, 100);
    ichki->setGeometry(0, 0, 180, 100);
    auto* karta = new QWidget(ichki);
    karta->setGeometry(0, 0, 180, 100);
    auto* soya = new TashqiSoya(karta, {tokens::cssSoya(QColor(0, 0, 0), 10, 20)}, 24);
    ota.show();
    EXPECT_EQ(soya->parentWidget(), &ota) << "it lives past both marked containers";
    QImage r = ota.grab().toImage();
    EXPECT_LT(qGray(r.pixel(150, 145)), 200) << "below the container's edge";
    EXPECT_EQ(qGray(r.pixel(150, 90)), 255);
    // It follows a move of a container, not only of the card.
    idish->move(60, 100);
    r = ota.grab().toImage();
    EXPECT_LT(qGray(r.pixel(150, 205)), 200);
    EXPECT_EQ(qGray(r.pixel(150, 145)), 255);
    // Hiding a container hides the shadow.
    ichki->hide();
    EXPECT_FALSE(soya->isVisible());
    // Leaving the marked containers puts it back beside the card.
    ichki->show();
    karta->setParent(&ota);
    karta->show();
    EXPECT_EQ(soya->parentWidget(), &ota);
    auto* oddiy = new QWidget(&ota);
    karta->setParent(oddiy);
    EXPECT_EQ(soya->parentWidget(), oddiy);
}

}  // namespace
}  // namespace zumrak
