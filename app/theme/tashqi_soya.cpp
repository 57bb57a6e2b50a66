#include "app/theme/tashqi_soya.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace zumrak {

OrqaQatlam::OrqaQatlam(QWidget* egasi, QMarginsF chet, Chizish chiz)
    : QWidget(egasi->parentWidget()), _egasi(egasi), _chet(chet), _chiz(std::move(chiz)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    egasi->installEventFilter(this);
    connect(egasi, &QObject::destroyed, this, &QObject::deleteLater);
    ergash();
}

void OrqaQatlam::setChet(const QMarginsF& chet) {
    if (chet == _chet)
        return;
    _chet = chet;
    ergash();
}

void OrqaQatlam::setYoqilgan(bool ha) {
    if (ha == _yoqilgan)
        return;
    _yoqilgan = ha;
    ergash();
}

void OrqaQatlam::ergash() {
    if (!_egasi)
        return;
    QWidget* ota = _egasi->parentWidget();
    if (parentWidget() != ota) {
        setParent(ota);  // hides it; shown again below when it should be
        if (!ota)
            return;
    }
    if (!ota)
        return;
    const QRect joy = QRectF(_egasi->geometry()).marginsAdded(_chet).toAlignedRect();
    if (geometry() != joy)
        setGeometry(joy);
    stackUnder(_egasi);
    const bool korinsin = _yoqilgan && _egasi->isVisibleTo(ota);
    if (korinsin != isVisibleTo(ota))
        setVisible(korinsin);
    update();
}

bool OrqaQatlam::eventFilter(QObject* obyekt, QEvent* e) {
    if (obyekt == _egasi) {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange: ergash(); break;
        default: break;
        }
    }
    return false;
}

void OrqaQatlam::paintEvent(QPaintEvent*) {
    if (!_egasi || !_chiz)
        return;
    QPainter p(this);
    _chiz(p, QRectF(_egasi->geometry()).translated(-QPointF(pos())));
}

QMarginsF TashqiSoya::chetlar(const Soyalar& soyalar) {
    // The shadows' reach around a box, from the same rule the painter uses.
    const QRectF q(0, 0, 100, 100);
    const QRectF c = soyaChegarasi(q, soyalar) | q;
    return {-c.left(), -c.top(), c.right() - q.right(), c.bottom() - q.bottom()};
}

TashqiSoya::TashqiSoya(QWidget* egasi, Soyalar soyalar, qreal radius)
    : OrqaQatlam(egasi, chetlar(soyalar),
                 [this](QPainter& p, const QRectF& karta) {
                     chiz(p, karta, _radius, _soyalar);
                 }),
      _soyalar(std::move(soyalar)), _radius(radius) {}

void TashqiSoya::setSoyalar(const Soyalar& soyalar) {
    if (soyalar == _soyalar)
        return;
    _soyalar = soyalar;
    setChet(chetlar(_soyalar));
    update();
}

void TashqiSoya::setRadius(qreal radius) {
    if (radius == _radius)
        return;
    _radius = radius;
    update();
}

void TashqiSoya::chiz(QPainter& p, const QRectF& karta, qreal radius, const Soyalar& soyalar) {
    soyaChiz(p, karta, radius, soyalar, SoyaIchi::kesilgan);
}

}  // namespace zumrak
