#pragma once

#include "app/theme/olcham.h"
#include "app/theme/soya.h"

#include <QGraphicsEffect>

namespace zumrak {

// The outer shadow of a card, for any widget: set it as the widget's graphics effect and the
// shadows are painted around the widget's rounded rectangle, outside its bounds, while the inside
// stays as the widget paints it (transparent where it paints nothing). The pixmaps come from the
// shadow cache, so moving or repainting the widget blurs nothing again.
class TashqiSoya : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit TashqiSoya(Soyalar soyalar = ExSoya::karta, qreal radius = olcham::kartaRadiusi,
                        QObject* ota = nullptr);

    const Soyalar& soyalar() const { return _soyalar; }
    qreal radius() const { return _radius; }
    void setSoyalar(const Soyalar& soyalar);
    void setRadius(qreal radius);

    QRectF boundingRectFor(const QRectF& manba) const override;

    // The same painting without an effect: a widget that reserves room around its card.
    static void chiz(QPainter& p, const QRectF& karta, qreal radius, const Soyalar& soyalar);

protected:
    void draw(QPainter* p) override;

private:
    Soyalar _soyalar;
    qreal _radius;
};

}  // namespace zumrak
