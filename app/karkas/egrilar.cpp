#include "app/karkas/egrilar.h"

#include <algorithm>
#include <cmath>

namespace zumrak::egri {
namespace {

qreal bezier(qreal t, qreal a, qreal b) {
    // One coordinate of the curve from (0,0) through control points a, b to (1,1).
    const qreal u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

qreal bezierHosila(qreal t, qreal a, qreal b) {
    const qreal u = 1 - t;
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}

}  // namespace

qreal Kubik::operator()(qreal x) const {
    if (!(x > 0))
        return 0;
    if (x >= 1)
        return 1;
    // Find t with bezier_x(t) = x: Newton first, bisection when the slope is too flat.
    qreal t = x;
    for (int i = 0; i < 8; ++i) {
        const qreal f = bezier(t, x1, x2) - x;
        if (std::abs(f) < 1e-9)
            return bezier(t, y1, y2);
        const qreal d = bezierHosila(t, x1, x2);
        if (std::abs(d) < 1e-6)
            break;
        t -= f / d;
    }
    qreal lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        const qreal f = bezier(t, x1, x2);
        if (std::abs(f - x) < 1e-9)
            break;
        (f < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return bezier(t, y1, y2);
}

Korinish popQiymati(qreal x) {
    if (x < 0.6) {
        const qreal e = easeOut(x / 0.6);
        return {0.55 + 0.53 * e, e};
    }
    return {1.08 - 0.08 * easeOut((x - 0.6) / 0.4), 1};
}

qreal chaqnashQiymati(qreal x) {
    if (x < 0.12)
        return easeOut(x / 0.12);
    return 1 - 0.25 * easeOut((x - 0.12) / 0.88);
}

std::optional<qreal> bosqich(qreal t, qreal offset, qreal davr) {
    if (t < offset || !(davr > 0))
        return std::nullopt;
    return std::fmod(t - offset, davr) / davr;
}

std::optional<Korinish> pulsQiymati(qreal t, qreal offset) {
    const std::optional<qreal> faza = bosqich(t, offset, 1.6);
    if (!faza)
        return std::nullopt;
    const qreal e = easeOut(*faza);
    return Korinish{1 + 0.9 * e, 0.45 * (1 - e)};
}

}  // namespace zumrak::egri
