#include "app/karkas/avatar.h"

#include "app/core/ism.h"
#include "app/karkas/rasm.h"
#include "app/theme/rang.h"
#include "app/theme/tashqi_soya.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>

namespace zumrak {

Avatar::Avatar(QString ism, int olcham, Soyalar soyalar, QWidget* ota)
    : QWidget(ota), _ism(std::move(ism)), _olcham(olcham) {
    setFixedSize(_olcham, _olcham);
    setAttribute(Qt::WA_TranslucentBackground);
    setSoyalar(soyalar);
}

void Avatar::setIsm(const QString& ism) {
    if (ism == _ism)
        return;
    _ism = ism;
    update();
}

void Avatar::setOlcham(int olcham) {
    if (olcham == _olcham)
        return;
    _olcham = olcham;
    setFixedSize(_olcham, _olcham);
    if (_soya)
        _soya->setRadius(_olcham / 2.0);
    update();
}

void Avatar::setSoyalar(const Soyalar& soyalar) {
    if (!_soya) {
        if (soyalar.isEmpty())
            return;
        _soya = new TashqiSoya(this, soyalar, _olcham / 2.0);
    }
    _soya->setSoyalar(soyalar);
    _soya->setYoqilgan(!soyalar.isEmpty());
}

void Avatar::setShaffoflik(qreal s) {
    if (s == _shaffoflik)
        return;
    _shaffoflik = s;
    update();
}

QString Avatar::rasmYoli() const { return yuzRasmi(_ism); }

namespace {

// The face in its disc, painted through the disc's outline.
void doiraChiz(QPainter& p, const QRectF& doira, const QString& rasm) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath yol;
    yol.addEllipse(doira);
    p.fillPath(yol, rang::binafshaOch);
    p.setClipPath(yol);
    rasmChiz(p, doira, rasm, RasmSigishi::qoplab);
}

}  // namespace

void Avatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(_shaffoflik);
    const QRectF doira(rect());
    // A picture drawn through a round clip goes span by span, which for a list of rows costs
    // more than the rest of the row; the finished disc is kept and copied (faded as a whole),
    // wherever the painter keeps the widget's own pixel ratio (otherwise it paints straight).
    const QTransform t = p.deviceTransform();
    const qreal r = devicePixelRatioF();
    if (t.type() > QTransform::TxScale || t.m11() != r || t.m22() != r) {
        doiraChiz(p, doira, rasmYoli());
        return;
    }
    const QSize qurilma(int(std::ceil(width() * r)), int(std::ceil(height() * r)));
    const QString kalit =
        QStringLiteral("avatar:%1@%2x%3").arg(rasmYoli()).arg(qurilma.width()).arg(qurilma.height());
    QPixmap disk;
    if (!QPixmapCache::find(kalit, &disk)) {
        QImage rasm(qurilma, QImage::Format_ARGB32_Premultiplied);
        rasm.setDevicePixelRatio(r);
        rasm.fill(Qt::transparent);
        QPainter q(&rasm);
        doiraChiz(q, doira, rasmYoli());
        q.end();
        disk = QPixmap::fromImage(std::move(rasm));
        QPixmapCache::insert(kalit, disk);
    }
    p.drawPixmap(QPointF(0, 0), disk);
}

}  // namespace zumrak
