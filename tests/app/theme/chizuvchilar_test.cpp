#include "app/theme/chizuvchilar.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zumrak {
namespace {

TEST(Qismlar, CssChegara) {
    struct Holat {
        qreal en, kutilgan;
    };
    const Holat holatlar[] = {{2.7, 2}, {0.5, 0.5}, {1, 1}, {1.5, 1}, {0.99, 0.99}, {3, 3}, {0, 0}};
    for (const Holat& h : holatlar)
        EXPECT_DOUBLE_EQ(qismlar::cssChegara(h.en), h.kutilgan) << h.en;
}

TEST(Qismlar, EngYaxshiOraliq) {
    struct Holat {
        qreal a, d, g, kutilgan;
        const char* nima;
    };
    const Holat holatlar[] = {
        {100, 6, 3, 34.0 / 11, "n = 11: g1 = 34/11 is nearer 3 than 28/12"},
        {98, 6, 3, 32.0 / 11, "n = 10: one more dash (g2) is nearer"},
        {12, 2, 3, 2, "g1 = 4 and g2 = 2 are equally near: the smaller"},
        {5, 6, 3, 3, "no whole period and no room for a dash: the preferred gap"},
        {400, 6, 3, 136.0 / 44, "the 400 px outline of a 3 px border: 44 dashes"},
    };
    for (const Holat& h : holatlar)
        EXPECT_NEAR(qismlar::engYaxshiOraliq(h.a, h.d, h.g), h.kutilgan, 1e-12) << h.nima;
}

QImage oqRasm(QSize s) {
    QImage r(s, QImage::Format_ARGB32_Premultiplied);
    r.fill(Qt::white);
    return r;
}

TEST(KonusChizuvchi, UlushSoatYonalishidaTepadanBoshlanadi) {
    const QColor rang = rang::asosiy;
    const QColor kulrang = rang::kulrangIz;
    // Points of a 100 px disc by clock position: 1:30, 4:30, 7:30, 10:30.
    const QPoint birYarim(72, 28), tortYarim(72, 72), yettiYarim(28, 72), onYarim(28, 28);
    struct Holat {
        qreal ulush;
        QColor kutilgan[4];
    };
    const Holat holatlar[] = {
        {0, {kulrang, kulrang, kulrang, kulrang}},
        {0.5, {rang, rang, kulrang, kulrang}},
        {0.75, {rang, rang, rang, kulrang}},
        {1, {rang, rang, rang, rang}},
    };
    for (const Holat& h : holatlar) {
        QImage r = oqRasm({100, 100});
        QPainter p(&r);
        KonusChizuvchi{h.ulush, rang, std::nullopt}.chiz(p, QRectF(0, 0, 100, 100));
        p.end();
        const QPoint nuqtalar[] = {birYarim, tortYarim, yettiYarim, onYarim};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r.pixelColor(nuqtalar[i]), h.kutilgan[i]) << h.ulush << " point " << i;
        // An ellipse: the corners stay unpainted.
        EXPECT_EQ(r.pixelColor(1, 1), QColor(Qt::white)) << h.ulush;
    }
}

TEST(KonusChizuvchi, RadiusBilanBurchaklarigachaTolar) {
    QImage r = oqRasm({200, 100});
    QPainter p(&r);
    KonusChizuvchi{0.5, rang::asosiy, 12.0}.chiz(p, QRectF(0, 0, 200, 100));
    p.end();
    EXPECT_EQ(r.pixelColor(195, 50), rang::asosiy);  // right side, beyond an inscribed ellipse
    EXPECT_EQ(r.pixelColor(190, 90), rang::asosiy);
    EXPECT_EQ(r.pixelColor(10, 50), rang::kulrangIz);
    EXPECT_EQ(r.pixelColor(0, 0), QColor(Qt::white));  // the rounded corner itself
}

// Walks the dashed outline and returns the lengths of the inked runs along it. Drawn 4× larger so
// the centre of the stroke is well inside the ink, also on the curves.
QList<qreal> uzuqlar(const UzuqChegara& u, const QRectF& quti) {
    constexpr int k = 4;
    QImage r = oqRasm(quti.size().toSize() * k);
    QPainter p(&r);
    p.scale(k, k);
    u.chiz(p, quti);
    p.end();
    const QPainterPath yol = u.yol(quti);
    const qreal L = u.uzunlik(quti);
    const qreal qadam = 0.25;
    const int n = int(L / qadam);
    auto siyohmi = [&](int i) {
        const QPointF q = yol.pointAtPercent(yol.percentAtLength(i * qadam)) * k;
        return qGray(r.pixel(q.toPoint())) < 128;
    };
    // Start in a gap so a run is not split at the seam.
    int bosh = 0;
    while (bosh < n && siyohmi(bosh))
        ++bosh;
    QList<qreal> runlar;
    int joriy = 0;
    for (int i = 1; i <= n; ++i) {
        if (siyohmi((bosh + i) % n)) {
            ++joriy;
        } else if (joriy > 0) {
            runlar << joriy * qadam;
            joriy = 0;
        }
    }
    if (joriy > 0)
        runlar << joriy * qadam;
    return runlar;
}

TEST(UzuqChegara, UzuqlarAylanaBoylabTekisTaqsimlanadi) {
    // A 3 px border on a 103 px square: the outline is 100 × 100, 400 long; dashes of 6.
    const UzuqChegara u{Qt::black, 3, 0};
    const QRectF quti(0, 0, 103, 103);
    ASSERT_DOUBLE_EQ(u.uzunlik(quti), 400);
    EXPECT_DOUBLE_EQ(u.uzuq(), 6);
    EXPECT_NEAR(u.oraliq(quti), 136.0 / 44, 1e-12);
    // A gap of exactly 3 would leave a cut dash of 4 running into the first one at the seam.
    const QList<qreal> runlar = uzuqlar(u, quti);
    EXPECT_EQ(runlar.size(), 44);
    // Next to a corner a dash also covers the start of the next side, up to half the width.
    for (qreal l : runlar) {
        EXPECT_GE(l, 6 - 0.75);
        EXPECT_LE(l, 6 + 1.5 + 0.5);
    }
}

TEST(UzuqChegara, YupqaChegaraVaRadius) {
    // Under 3 px the dash is 3w with a preferred gap of 2w; corners are arcs.
    const UzuqChegara u{Qt::black, 2.6, 14};
    const QRectF quti(0, 0, 160, 90);
    EXPECT_DOUBLE_EQ(u.uzuq(), 6);  // w = 2
    const qreal L = u.uzunlik(quti);
    EXPECT_NEAR(L, 2 * (158 - 26) + 2 * (88 - 26) + 2 * std::numbers::pi * 13, 1e-9);
    const qreal davr = u.uzuq() + u.oraliq(quti);
    const QList<qreal> runlar = uzuqlar(u, quti);
    // The cut last dash may meet the first at the seam and read as one run.
    EXPECT_GE(runlar.size(), int(std::floor(L / davr)));
    EXPECT_LE(runlar.size(), int(std::ceil(L / davr)));
    int boshqacha = 0;
    for (qreal l : runlar)
        if (l < u.uzuq() - 0.75 || l > u.uzuq() + 1 + 0.5)
            ++boshqacha;
    EXPECT_LE(boshqacha, 1) << ::testing::PrintToString(runlar);
}

TEST(ChaqnashChizuvchi, ChetlariQalinroq) {
    QImage r(100, 100, QImage::Format_ARGB32_Premultiplied);
    r.fill(Qt::transparent);
    QPainter p(&r);
    ChaqnashChizuvchi{}.chiz(p, QRectF(0, 0, 100, 100));
    p.end();
    const int ortaAlfa = qAlpha(r.pixel(50, 50));
    const int chetAlfa = qAlpha(r.pixel(5, 50));
    EXPECT_EQ(ortaAlfa, 0x29);
    // The frame lies over the veil: 0x29 and 0x8C composed.
    EXPECT_NEAR(chetAlfa, 0x29 + 0x8C - 0x29 * 0x8C / 255, 2);
    EXPECT_EQ(qAlpha(r.pixel(50, 11)), 0x29);  // just inside the 10 px frame
}

}  // namespace
}  // namespace zumrak
