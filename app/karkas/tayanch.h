#pragma once

#include <QtGlobal>

// Where a browser puts a line's baseline, so text sits on the same pixels as in the design.
// s is the font size, h the line height as a multiple of it; Onest's ascent and descent are
// 0.97 and 0.305 of the size.
namespace zumrak::tayanch {

inline constexpr qreal yuqoriUlush = 0.97;
inline constexpr qreal pastUlush = 0.305;

// The line box: floor(s × h × 64) / 64.
qreal qator(qreal s, qreal h);

// A browser's baseline from the top of the line box: the content area of rounded ascent and
// descent centred in the box, its top floored to a whole pixel.
qreal brauzerda(qreal s, qreal h);

// The same baseline measured from where an even split of the leading (half above, half below
// A + D) would put it: floor((L − (round D + round A)) / 2) + round A − ((L − (A + D)) / 2 + A).
qreal siljish(qreal s, qreal h);

// The final offset of a text whose box top lies at `y` in the window with its baseline
// `tayanch` below that (the even-split baseline), at device pixel ratio r: the shift plus what
// puts the baseline on a whole device pixel.
qreal yakuniy(qreal y, qreal tayanch, qreal s, qreal h, qreal r);

}  // namespace zumrak::tayanch
