#include "app/karkas/chizma_keshi.h"

#include <QChildEvent>
#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cmath>

namespace zumrak {

namespace {

bool butunmi(qreal x) { return x == std::round(x); }

// The pixel format of what `p` paints into, so the picture of an opaque owner blends text and
// edges exactly as painting there directly would (the window's backing store, a grab's pixmap,
// an image). An owner that is not opaque gets a picture with alpha over nothing, laid over what
// lies beneath it.
QImage::Format nishonFormati(QPainter& p, bool shaffof) {
    if (shaffof) return QImage::Format_ARGB32_Premultiplied;
    const QPaintDevice* d = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    if (d && d->devType() == QInternal::Image) return static_cast<const QImage*>(d)->format();
    if (d && d->devType() == QInternal::Pixmap && !static_cast<const QPixmap*>(d)->hasAlpha())
        return QImage::Format_RGB32;
    return QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

ChizmaKeshi::ChizmaKeshi(QWidget* egasi) : QObject(egasi), _egasi(egasi) { kuzat(egasi); }

void ChizmaKeshi::kuzat(QWidget* w) {
    w->installEventFilter(this);
    for (QObject* o : w->children())
        if (o->isWidgetType()) kuzat(static_cast<QWidget*>(o));
}

bool ChizmaKeshi::eventFilter(QObject* obyekt, QEvent* e) {
    switch (e->type()) {
        case QEvent::Paint:
            // The owner has just painted this child's pixels from the picture.
            return _ushla && obyekt != _egasi;
        case QEvent::ChildAdded: {
            QObject* bola = static_cast<QChildEvent*>(e)->child();
            if (bola->isWidgetType()) kuzat(static_cast<QWidget*>(bola));
            tashla();
            break;
        }
        case QEvent::ChildRemoved: tashla(); break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            if (obyekt != _egasi) tashla();
            break;
        default: break;
    }
    return false;
}

void ChizmaKeshi::chiz(QPainter& p, const Chizish& ozi) {
    // Only a painter that maps the owner onto whole device pixels at its own scale can take the
    // picture unchanged (a blurred copy drawn small, say, cannot).
    const QTransform t = p.deviceTransform();
    const qreal r = t.m11();
    const bool tekis = t.type() <= QTransform::TxScale && r > 0 && t.m22() == r &&
                       butunmi(t.dx()) && butunmi(t.dy()) &&
                       r == _egasi->devicePixelRatioF();
    if (!tekis || !_yoqilgan) {
        _ushla = false;
        ozi(p);
        return;
    }
    // Text lands on whole device pixels counted from the window's top, so the picture holds only
    // where the owner stands on that grid as it did when drawn.
    const qreal bosqich =
        std::fmod(_egasi->mapTo(_egasi->window(), QPointF(0, 0)).y() * r, 1.0);
    const QSize olcham(int(std::ceil(_egasi->width() * r)), int(std::ceil(_egasi->height() * r)));
    const bool shaffof = !_egasi->testAttribute(Qt::WA_OpaquePaintEvent);
    const QImage::Format format = nishonFormati(p, shaffof);
    if (_rasm.isNull() || _rasm.size() != olcham || _rasm.devicePixelRatio() != r ||
        _rasm.format() != format || bosqich != _bosqich) {
        // A picture costs a paint of its own, and pays only for what is painted again and again:
        // a change is painted straight, often twice (once, and again when the layouts around it
        // settle), and a row that changes with every keystroke never gets one. The third paint
        // of the same thing draws the picture.
        if (_boyalgan < 2) {
            ++_boyalgan;
            _ushla = false;
            ozi(p);
            return;
        }
        if (!yasa(ozi, olcham, r, format, shaffof)) {
            _ushla = false;
            ozi(p);
            return;
        }
        _bosqich = bosqich;
    }
    _ushla = true;
    p.drawImage(QPointF(0, 0), _rasm);
}

bool ChizmaKeshi::yasa(const Chizish& ozi, QSize olcham, qreal r, QImage::Format format,
                       bool shaffof) {
    QImage rasm(olcham, format);
    if (rasm.isNull()) return false;
    rasm.setDevicePixelRatio(r);
    if (shaffof) rasm.fill(Qt::transparent);
    QPainter q(&rasm);
    if (!q.isActive()) return false;
    q.save();
    ozi(q);
    q.restore();
    // The children paint into the picture as they would into the window, at their own places
    // and in their own order.
    _ushla = false;
    for (QObject* o : _egasi->children()) {
        if (!o->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(o);
        if (w->isWindow() || w->isHidden()) continue;
        w->render(&q, w->pos(), QRegion(), QWidget::DrawChildren);
    }
    q.end();
    _rasm = std::move(rasm);
    return true;
}

}  // namespace zumrak
