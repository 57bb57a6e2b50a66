/*
 * Gaussian blur helpers. gaussYadrosi builds a normalised kernel. rasmXiralash blurs a
 * premultiplied ARGB image in two separable passes, rows and then columns, both through
 * chiziqXiralash with different strides. korinishXiralash renders a widget at a quarter of its
 * size and blurs that.
 */
#include "app/theme/xiralash.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zumrak {

// Weights are exp(-k²/2σ²), summed in double and then divided by that sum, so they add up to 1.
// For σ 1 and r 3 there are seven weights, largest at the centre.
std::vector<float> gaussYadrosi(qreal sigma, int r) {
    std::vector<float> w(std::size_t(2 * r + 1));
    double jami = 0;
    for (int k = -r; k <= r; ++k) {
        const double q = std::exp(-(double(k) * k) / (2 * sigma * sigma));
        w[std::size_t(k + r)] = float(q);
        jami += q;
    }
    for (float& q : w)
        q = float(q / jami);
    return w;
}

namespace {

// One pass along a line of `n` pixels, `qadam` words apart.
void chiziqXiralash(const QRgb* s, QRgb* d, int n, std::ptrdiff_t qadam,
                    const std::vector<float>& w, int r) {
    for (int i = 0; i < n; ++i) {
        float a = 0, rr = 0, g = 0, b = 0;
        for (int k = -r; k <= r; ++k) {
            // Indices are clamped, so pixels past either end of the line repeat the end pixel
            // rather than counting as empty.
            const QRgb p = s[std::clamp(i + k, 0, n - 1) * qadam];
            const float q = w[std::size_t(k + r)];
            a += q * qAlpha(p);
            rr += q * qRed(p);
            g += q * qGreen(p);
            b += q * qBlue(p);
        }
        // Adding 0.5 before truncating rounds to the nearest value, since every sum is
        // non-negative.
        d[i * qadam] = qRgba(int(rr + 0.5f), int(g + 0.5f), int(b + 0.5f), int(a + 0.5f));
    }
}

}  // namespace

QImage rasmXiralash(const QImage& rasm, qreal sigma) {
    QImage kirish = rasm.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= 0 || kirish.isNull())
        return kirish;
    const int r = int(std::ceil(3 * sigma));
    const std::vector<float> w = gaussYadrosi(sigma, r);
    const int W = kirish.width(), H = kirish.height();
    QImage oraliq(W, H, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < H; ++y)
        chiziqXiralash(reinterpret_cast<const QRgb*>(kirish.constScanLine(y)),
                       reinterpret_cast<QRgb*>(oraliq.scanLine(y)), W, 1, w, r);
    QImage natija(W, H, QImage::Format_ARGB32_Premultiplied);
    natija.setDevicePixelRatio(rasm.devicePixelRatio());
    // The column pass steps by a whole scanline in QRgb words, taken from bytesPerLine, so any row
    // padding is skipped.
    const std::ptrdiff_t qator = oraliq.bytesPerLine() / std::ptrdiff_t(sizeof(QRgb));
    for (int x = 0; x < W; ++x)
        chiziqXiralash(reinterpret_cast<const QRgb*>(oraliq.constBits()) + x,
                       reinterpret_cast<QRgb*>(natija.bits()) + x, H, qator, w, r);
    return natija;
}

QImage korinishXiralash(QWidget* w, qreal sigma) {
    constexpr qreal kichraytirish = 0.25;
    // For example, a 200×90 widget gives a 50×23 image; the minimum of 1 keeps an empty widget
    // from producing a null image.
    const QSize s(std::max(1, int(std::ceil(w->width() * kichraytirish))),
                  std::max(1, int(std::ceil(w->height() * kichraytirish))));
    QImage kichik(s, QImage::Format_ARGB32_Premultiplied);
    kichik.fill(Qt::transparent);
    {
        QPainter p(&kichik);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(kichraytirish, kichraytirish);
        w->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // σ is scaled by the same factor, so on the full-size widget the blur matches the requested σ.
    return rasmXiralash(kichik, sigma * kichraytirish);
}

}  // namespace zumrak
