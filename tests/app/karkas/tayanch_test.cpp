#include "app/karkas/tayanch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zumrak {
namespace {

TEST(Tayanch, Siljish) {
    struct Holat {
        qreal s, h, siljish, brauzerda;
    };
    // L = floor(s·h·64)/64; the browser's baseline floor((L − (rD + rA)) / 2) + rA.
    const Holat holatlar[] = {
        {16, 1.2, 15 - 14.91375, 15},       // L 19.1875
        {17, 1.2, 15 - 15.8478125, 15},     // L 20.390625
        {40, 1.1, 35 - 35.3, 35},           // L 44 (40 × 1.1 × 64 is just above 2816)
        {11, 1, 9 - 9.1575, 9},             // L 11: the content area is taller than the box
        {12.5, 1.3, 12 - 12.28125, 12},     // L 16.25: a fractional size
    };
    for (const Holat& h : holatlar) {
        SCOPED_TRACE(::testing::Message() << h.s << " × " << h.h);
        EXPECT_NEAR(tayanch::siljish(h.s, h.h), h.siljish, 1e-9);
        EXPECT_NEAR(tayanch::brauzerda(h.s, h.h), h.brauzerda, 1e-9);
    }
}

TEST(Tayanch, QurilmaPikseligaTushadi) {
    struct Holat {
        qreal y, r, kutilgan;
    };
    // s 16, h 1.2: the even-split baseline is 14.91375 below the box top, the shift 0.08625.
    const qreal tekis = 14.91375, sh = 0.08625;
    const Holat holatlar[] = {
        {10.3, 1, sh + (25 - 25.3)},
        {10.3, 2, sh + (51 - 50.6) / 2},
        {10.3, 1.5, sh + (38 - 37.95) / 1.5},
        {10, 1, sh + (25 - 25)},
        {10.3, 0, sh + (25 - 25.3)},  // no pixel ratio reported: 1
    };
    for (const Holat& h : holatlar) {
        SCOPED_TRACE(::testing::Message() << "y " << h.y << " r " << h.r);
        const qreal ofset = tayanch::yakuniy(h.y, tekis, 16, 1.2, h.r);
        EXPECT_NEAR(ofset, h.kutilgan, 1e-9);
        const qreal r = h.r > 0 ? h.r : 1;
        const qreal qurilmada = (h.y + tekis + ofset) * r;
        EXPECT_NEAR(qurilmada, std::round(qurilmada), 1e-9) << "a whole device pixel";
    }
}

}  // namespace
}  // namespace zumrak
