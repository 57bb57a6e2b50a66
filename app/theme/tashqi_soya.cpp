#include "app/theme/tashqi_soya.h"

#include <QPainter>

namespace zumrak {

TashqiSoya::TashqiSoya(Soyalar soyalar, qreal radius, QObject* ota)
    : QGraphicsEffect(ota), _soyalar(std::move(soyalar)), _radius(radius) {}

void TashqiSoya::setSoyalar(const Soyalar& soyalar) {
    if (soyalar == _soyalar)
        return;
    _soyalar = soyalar;
    updateBoundingRect();
    update();
}

void TashqiSoya::setRadius(qreal radius) {
    if (radius == _radius)
        return;
    _radius = radius;
    update();
}

QRectF TashqiSoya::boundingRectFor(const QRectF& manba) const {
    return manba | soyaChegarasi(manba, _soyalar);
}

void TashqiSoya::chiz(QPainter& p, const QRectF& karta, qreal radius, const Soyalar& soyalar) {
    soyaChiz(p, karta, radius, soyalar, SoyaIchi::kesilgan);
}

void TashqiSoya::draw(QPainter* p) {
    chiz(*p, sourceBoundingRect(Qt::LogicalCoordinates), _radius, _soyalar);
    drawSource(p);
}

}  // namespace zumrak
