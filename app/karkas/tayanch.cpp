/*
 * Computes baselines: qator rounds the line box down to 1/64 px, siljish is how far a browser's
 * rounded, floored placement lies from the exact even split, and yakuniy adds the snap to a whole
 * device pixel.
 */
#include "app/karkas/tayanch.h"

#include <cmath>

namespace zumrak::tayanch {

qreal qator(qreal s, qreal h) { return std::floor(s * h * 64.0) / 64.0; }

qreal siljish(qreal s, qreal h) {
    const qreal L = qator(s, h);
    const qreal A = yuqoriUlush * s;
    const qreal D = pastUlush * s;
    const qreal brauzer = std::floor((L - (std::round(D) + std::round(A))) / 2) + std::round(A);
    const qreal tekis = (L - (A + D)) / 2 + A;
    return brauzer - tekis;
}

qreal brauzerda(qreal s, qreal h) {
    const qreal L = qator(s, h);
    return (L - (yuqoriUlush + pastUlush) * s) / 2 + yuqoriUlush * s + siljish(s, h);
}

qreal yakuniy(qreal y, qreal tayanch, qreal s, qreal h, qreal r) {
    // A zero, negative or NaN ratio is treated as 1.
    if (!(r > 0))
        r = 1;
    const qreal sh = siljish(s, h);
    const qreal d = (y + tayanch + sh) * r;
    return sh + (std::round(d) - d) / r;
}

}  // namespace zumrak::tayanch
