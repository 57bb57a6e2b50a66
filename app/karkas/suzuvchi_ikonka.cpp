/*
 * Draws the floating icon: paintEvent puts the picture lower by the full rise minus kotarilish(),
 * which follows the Takrorlovchi's elapsed seconds, and an OrqaQatlam beneath the widget draws a
 * blurred, tinted copy of the picture past its edges at the same offset. The Takrorlovchi callback
 * here repaints only the glow layer. nur() builds the glow bitmap once per pixel ratio and keeps
 * it in QPixmapCache, so the blur runs only on a cache miss.
 */
#include "app/karkas/suzuvchi_ikonka.h"

#include "app/karkas/animatsiya.h"
#include "app/karkas/egrilar.h"
#include "app/karkas/rasm.h"
#include "app/theme/olcham.h"
#include "app/theme/soya.h"
#include "app/theme/tashqi_soya.h"

#include <QPainter>
#include <QPixmapCache>

#include <cmath>

namespace zumrak {
namespace {

// The picture's alpha in the glow's colour, blurred: made once per pixel ratio.
QPixmap nur(qreal dpr) {
    // The key holds the ratio, so each pixel ratio gets its own blurred bitmap.
    const QString kalit = QStringLiteral("suzuvchi-nur@%1").arg(dpr);
    QPixmap pm;
    if (QPixmapCache::find(kalit, &pm))
        return pm;
    const QPixmap rasm = rasmYukla(SuzuvchiIkonka::rasmYoli(), dpr);
    if (rasm.isNull())
        return {};
    // Only the first shadow of ikonkaTomchi is used, and only for its colour.
    const Soya& s = ExSoya::ikonkaTomchi.front();
    const qreal sigma = olcham::suzuvchiSigma * dpr;
    // A margin of ceil(3σ) device pixels on every side keeps the blur's tail inside the image; if
    // suzuvchiSigma is 28, at dpr 2 sigma is 56 and m is 168.
    const int m = int(std::ceil(3 * sigma));
    const int tomon = int(std::lround(olcham::suzuvchiIkonka * dpr));
    QImage alfa(tomon + 2 * m, tomon + 2 * m, QImage::Format_ARGB32_Premultiplied);
    alfa.fill(Qt::transparent);
    {
        QPainter p(&alfa);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRect(m, m, tomon, tomon), rasm);
    }
    // Only the alpha is blurred; the colour is applied afterwards.
    const QImage xira = gaussXiralash(alfa.convertToFormat(QImage::Format_Alpha8), sigma);
    QImage rangli(xira.size(), QImage::Format_ARGB32_Premultiplied);
    rangli.fill(s.rang);
    {
        QPainter p(&rangli);
        // DestinationIn keeps the solid fill only where the blurred alpha is, weighted by it.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, xira);
    }
    // With the ratio set, the bitmap is drawn at its logical size (tomon + 2m) / dpr.
    rangli.setDevicePixelRatio(dpr);
    pm = QPixmap::fromImage(rangli);
    QPixmapCache::insert(kalit, pm);
    return pm;
}

}  // namespace

SuzuvchiIkonka::SuzuvchiIkonka(QWidget* ota) : QWidget(ota) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    // The glow reaches 3σ past the picture, and lower by the drop.
    const qreal m = std::ceil(3 * olcham::suzuvchiSigma);
    _nur = new OrqaQatlam(this, QMarginsF(m, m, m, m + olcham::suzuvchiTomchi),
                   [this](QPainter& p, const QRectF& egasi) {
                       const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
                       const QPixmap pm = nur(dpr);
                       if (pm.isNull())
                           return;
                       // The margin in logical pixels, derived from the same device-pixel ceil as
                       // m in nur(), so the glow aligns exactly; at dpr 1.5 and σ 28, ceil(126) /
                       // 1.5 = 84.
                       const qreal chet = std::ceil(3 * olcham::suzuvchiSigma * dpr) / dpr;
                       // The glow moves with the picture: the same top as paintEvent, plus the
                       // drop.
                       const qreal tepa = olcham::suzuvchiKotarilish - kotarilish();
                       p.drawPixmap(egasi.topLeft() +
                                        QPointF(-chet, tepa + olcham::suzuvchiTomchi - chet),
                                    pm);
                   });
    _takror = new Takrorlovchi(this, [this](double) { _nur->update(); });
}

QSize SuzuvchiIkonka::sizeHint() const {
    // The extra height is the rise, rounded up, so the picture fits at every offset.
    return {olcham::suzuvchiIkonka,
            olcham::suzuvchiIkonka + int(std::ceil(olcham::suzuvchiKotarilish))};
}

qreal SuzuvchiIkonka::kotarilish() const {
    const double davr = olcham::suzuvchiDavriMs / 1000.0;
    // v is the phase 0…1 within the period; 1 − |2v − 1| rises from 0 to 1 and back, so at v =
    // 0.25 it is 0.5 and at v = 0.5 the rise peaks.
    const double v = std::fmod(_takror->soniya(), davr) / davr;
    return olcham::suzuvchiKotarilish * egri::easeInOut(1 - std::abs(2 * v - 1));
}

void SuzuvchiIkonka::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // At the peak the picture sits at the top; at rest it sits a full rise lower.
    const qreal tepa = olcham::suzuvchiKotarilish - kotarilish();
    rasmChiz(p, QRectF(0, tepa, olcham::suzuvchiIkonka, olcham::suzuvchiIkonka), rasmYoli());
}

}  // namespace zumrak
