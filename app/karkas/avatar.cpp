#include "app/karkas/avatar.h"

#include "app/core/ism.h"
#include "app/karkas/rasm.h"
#include "app/theme/rang.h"
#include "app/theme/tashqi_soya.h"

#include <QPainter>
#include <QPainterPath>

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

void Avatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(_shaffoflik);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF doira(rect());
    QPainterPath yol;
    yol.addEllipse(doira);
    p.fillPath(yol, rang::binafshaOch);
    p.setClipPath(yol);
    rasmChiz(p, doira, rasmYoli(), RasmSigishi::qoplab);
}

}  // namespace zumrak
