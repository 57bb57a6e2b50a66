/*
 * Checks the easing helpers in egri against values worked out here. The cubic curves are compared
 * with a brute-force sample of their own Bézier parameter and must stay within 1e-4 of it. The pop
 * and flash shapes are checked at their key points. The phase and pulse helpers must return
 * nothing before they begin.
 */
#include "app/karkas/egrilar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zumrak {
namespace {

// The curve through its parameter, independently of the solver: y at the t whose x is nearest.
qreal parametrik(const egri::Kubik& k, qreal x) {
    // The x or y coordinate of a cubic Bézier from 0 to 1 with control values p1 and p2; the
    // starting point's term is zero and the end point adds t³.
    auto b = [](qreal t, qreal p1, qreal p2) {
        const qreal u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    qreal engT = 0, eng = 1e9;
    // Tries 200001 values of t in [0, 1], in steps of 1/200000, and keeps the one whose x is
    // closest to the requested x, so y can be read without the solver under test.
    for (int i = 0; i <= 200000; ++i) {
        const qreal t = i / 200000.0;
        const qreal d = std::abs(b(t, k.x1, k.x2) - x);
        if (d < eng) {
            eng = d;
            engT = t;
        }
    }
    return b(engT, k.y1, k.y2);
}

TEST(Egrilar, KubikEgri) {
    for (const egri::Kubik& k : {egri::easeOut, egri::easeInOut, egri::tushish}) {
        EXPECT_EQ(k(0), 0);
        EXPECT_EQ(k(1), 1);
        // Inputs outside [0, 1] are clamped: −0.5 gives 0 and 1.5 gives 1.
        EXPECT_EQ(k(-0.5), 0);
        EXPECT_EQ(k(1.5), 1);
        qreal oldingi = 0;
        // Walks x from about 0.05 to 0.95; each value must match the sampled curve and be no lower
        // than the previous one, so the curve never falls.
        for (qreal x = 0.05; x < 1; x += 0.05) {
            EXPECT_NEAR(k(x), parametrik(k, x), 1e-4) << x;
            EXPECT_GE(k(x), oldingi);
            oldingi = k(x);
        }
    }
    EXPECT_NEAR(egri::easeInOut(0.5), 0.5, 1e-9);  // symmetric
    EXPECT_GT(egri::easeOut(0.5), 0.6);            // fast start
}

TEST(Egrilar, PopVaChaqnash) {
    struct Holat {
        qreal x, masshtab, shaffoflik;
    };
    // The pop starts at scale 0.55 and invisible, peaks at 1.08 fully opaque at 0.6, and settles
    // to scale 1.
    const Holat pop[] = {{0, 0.55, 0}, {0.6, 1.08, 1}, {1, 1, 1}};
    for (const Holat& h : pop) {
        const egri::Korinish k = egri::popQiymati(h.x);
        EXPECT_NEAR(k.masshtab, h.masshtab, 1e-9) << h.x;
        EXPECT_NEAR(k.shaffoflik, h.shaffoflik, 1e-9) << h.x;
    }
    // Just before 0.6 it is nearly at the peak; the curve has no jump there.
    EXPECT_NEAR(egri::popQiymati(0.5999).masshtab, 1.08, 1e-3);

    struct Chaqnash {
        qreal x, qiymat;
    };
    const Chaqnash chaqnash[] = {{0, 0}, {0.12, 1}, {1, 0.75}};
    for (const Chaqnash& c : chaqnash)
        EXPECT_NEAR(egri::chaqnashQiymati(c.x), c.qiymat, 1e-9) << c.x;
    // 0.06 is halfway to the peak at 0.12, and the value there equals easeOut(0.5), so the rise is
    // an easeOut over [0, 0.12].
    EXPECT_NEAR(egri::chaqnashQiymati(0.06), egri::easeOut(0.5), 1e-12);
}

TEST(Egrilar, BosqichVaPuls) {
    // Going by the numbers, 0.55 is the start and 1.6 the period: 0.5 has not started; 2.95 is
    // (2.95 − 0.55) / 1.6 = 1.5 periods in, so phase 0.5; 3.75 is exactly 2 periods in, so phase
    // 0.
    EXPECT_FALSE(egri::bosqich(0.5, 0.55, 1.6).has_value());
    EXPECT_NEAR(*egri::bosqich(0.55, 0.55, 1.6), 0, 1e-12);
    EXPECT_NEAR(*egri::bosqich(2.95, 0.55, 1.6), 0.5, 1e-12);
    EXPECT_NEAR(*egri::bosqich(3.75, 0.55, 1.6), 0, 1e-9);  // wraps every period

    EXPECT_FALSE(egri::pulsQiymati(1.0, 1.1).has_value());  // the third ring has not started
    const egri::Korinish boshi = *egri::pulsQiymati(0, 0);
    EXPECT_NEAR(boshi.masshtab, 1, 1e-12);
    EXPECT_NEAR(boshi.shaffoflik, 0.45, 1e-12);
    // At 0.8 with no delay the ring is at progress 0.5, so it has grown by 0.9·easeOut(0.5) and
    // its 0.45 opacity has faded by the same eased factor.
    const egri::Korinish orta = *egri::pulsQiymati(0.8, 0);
    EXPECT_NEAR(orta.masshtab, 1 + 0.9 * egri::easeOut(0.5), 1e-12);
    EXPECT_NEAR(orta.shaffoflik, 0.45 * (1 - egri::easeOut(0.5)), 1e-12);
}

}  // namespace
}  // namespace zumrak
