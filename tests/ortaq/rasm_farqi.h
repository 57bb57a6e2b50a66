#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace zumrak::sinov {

// The largest difference of one colour channel between two pictures of the same size.
inline int engKattaFarq(const QImage& a, const QImage& b) {
    int eng = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            eng = std::max({eng, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                            std::abs(qBlue(p) - qBlue(q))});
        }
    return eng;
}

}  // namespace zumrak::sinov
