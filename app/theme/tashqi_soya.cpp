/*
 * Keeps a transparent sibling widget just beneath an owner widget and paints the owner's shadow
 * into it. OrqaQatlam filters events from the owner and from each marked pass-through ancestor. On
 * a move, resize, show, hide, restack or reparent it calls ergash, which puts the layer in the
 * right parent, sizes it to the owner's rectangle plus margins, stacks it under the owner or its
 * outermost marked container, and matches its visibility. TashqiSoya supplies the margins from
 * soyaChegarasi and a painter that calls soyaChiz in the kesilgan mode.
 */
#include "app/theme/tashqi_soya.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zumrak {

namespace {
const char* const otkazish = "zumrak_soyaniOtkazadi";
}  // namespace

// Stored as a dynamic property, so it can be set on any widget; soyaniOtkazadimi gives false for a
// null widget.
void soyaniOtkaz(QWidget* idish, bool ha) { idish->setProperty(otkazish, ha); }

bool soyaniOtkazadimi(const QWidget* w) { return w && w->property(otkazish).toBool(); }

// Starts as a child of the owner's parent; ergash may move it higher when marked containers lie in
// between.
OrqaQatlam::OrqaQatlam(QWidget* egasi, QMarginsF chet, Chizish chiz)
    : QWidget(egasi->parentWidget()), _egasi(egasi), _chet(chet), _chiz(std::move(chiz)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    egasi->installEventFilter(this);
    connect(egasi, &QObject::destroyed, this, &QObject::deleteLater);
    zanjirniYangila();
    ergash();
}

void OrqaQatlam::zanjirniYangila() {
    for (const auto& w : _zanjir)
        if (w) w->removeEventFilter(this);
    _zanjir.clear();
    if (!_egasi) return;
    // Stops at the first unmarked ancestor, and also at a marked one without a parent, because the
    // layer needs a parent above the last chain member.
    for (QWidget* w = _egasi->parentWidget(); soyaniOtkazadimi(w) && w->parentWidget();
         w = w->parentWidget()) {
        w->installEventFilter(this);
        _zanjir.append(w);
    }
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
    // The owner's parent, or past the containers that let shadows through.
    QWidget* bola = _zanjir.isEmpty() ? _egasi.data() : _zanjir.last().data();
    QWidget* ota = bola ? bola->parentWidget() : nullptr;
    if (parentWidget() != ota) {
        setParent(ota);  // hides it; shown again below when it should be
        if (!ota)
            return;
    }
    if (!ota)
        return;
    // The owner's geometry is in its own parent's coordinates, so it is shifted by that parent's
    // position within the layer's parent.
    const QPoint siljish = _zanjir.isEmpty() ? QPoint()
                                             : _egasi->parentWidget()->mapTo(ota, QPoint(0, 0));
    const QRect joy =
        QRectF(_egasi->geometry()).translated(siljish).marginsAdded(_chet).toAlignedRect();
    if (geometry() != joy)
        setGeometry(joy);
    stackUnder(bola);
    const bool korinsin = _yoqilgan && _egasi->isVisibleTo(ota);
    // setVisible is called only on a real change, so repeated follow-ups do not hide and show the
    // layer again.
    if (korinsin != isVisibleTo(ota))
        setVisible(korinsin);
    update();
}

bool OrqaQatlam::eventFilter(QObject* obyekt, QEvent* e) {
    const bool zanjirda =
        obyekt != _egasi && std::any_of(_zanjir.begin(), _zanjir.end(),
                                        [obyekt](const auto& w) { return w == obyekt; });
    if (obyekt == _egasi || zanjirda) {
        switch (e->type()) {
        case QEvent::ParentChange:
            // The chain is rebuilt first because ergash chooses the parent from its last member.
            zanjirniYangila();
            ergash();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange: ergash(); break;
        default: break;
        }
    }
    // Never consumes an event, so the watched widgets behave as before.
    return false;
}

void OrqaQatlam::paintEvent(QPaintEvent*) {
    if (!_egasi || !_chiz || !parentWidget())
        return;
    QPainter p(this);
    // The owner's top-left in this layer's coordinates; mapTo crosses any marked containers in
    // between.
    const QPointF boshi = QPointF(_egasi->mapTo(parentWidget(), QPoint(0, 0))) - QPointF(pos());
    _chiz(p, QRectF(boshi, QSizeF(_egasi->size())));
}

// The 100×100 box only anchors the offsets. Uniting with it keeps every margin at zero or above.
// For example, chip (dy 2, blur 8) gives σ 4 and a reach of 12, so the shadow spans (-12,
// -10)–(112, 114) and the margins are 12, 10, 12 and 14.
QMarginsF TashqiSoya::chetlar(const Soyalar& soyalar) {
    // The shadows' reach around a box, from the same rule the painter uses.
    const QRectF q(0, 0, 100, 100);
    const QRectF c = soyaChegarasi(q, soyalar) | q;
    return {-c.left(), -c.top(), c.right() - q.right(), c.bottom() - q.bottom()};
}

// The painter reads _radius and _soyalar when it runs, so the setters below take effect on the
// next paint.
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
    // setChet regrows the layer only when the margins differ; the update below repaints even when
    // they do not.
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
