#pragma once

#include <QImage>
#include <QPixmap>

#include <vector>

class QWidget;

namespace zumrak {

// A Gaussian blur of a colour picture (what lies behind an overlay), σ in pixels. Edges extend
// their own colour outwards, as a backdrop blur does, so the borders do not darken. The result
// is ARGB32 premultiplied, of the input's size.
QImage rasmXiralash(const QImage& rasm, qreal sigma);

// What `w` shows, blurred by σ logical pixels. The work is done at a quarter of the size (the
// blur hides the detail anyway), so it is cheap enough to repeat while the widget changes.
QImage korinishXiralash(QWidget* w, qreal sigma);

// The normalised weights of a Gaussian of σ over 2r+1 taps (both blurs and the shadows use it).
std::vector<float> gaussYadrosi(qreal sigma, int r);

}  // namespace zumrak
