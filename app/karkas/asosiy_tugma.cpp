#include "app/karkas/asosiy_tugma.h"

#include "app/karkas/hover.h"
#include "app/karkas/yozuv.h"
#include "app/theme/tashqi_soya.h"

#include <QPainter>

#include <cmath>

namespace zumrak {

AsosiyTugma::AsosiyTugma(QString yorliq, char32_t belgi, Amal amal, bool yoqilgan,
                         QWidget* oldingi, const TugmaUslubi& st, QWidget* ota)
    : Bos(nullptr, std::move(amal), std::move(yorliq), ota), _st(st), _belgi(belgi),
      _yoqilgan(yoqilgan) {
    setAttribute(Qt::WA_TranslucentBackground);
    _hover = new Hover(this);
    _soya = new TashqiSoya(this, _st.soya, _st.radius);
    soyaniYangila();
    setOldingi(oldingi);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

bool AsosiyTugma::hoverda() const { return _hover->ustida(); }

void AsosiyTugma::setYoqilgan(bool ha) {
    if (ha == _yoqilgan)
        return;
    _yoqilgan = ha;
    soyaniYangila();
    update();
}

void AsosiyTugma::setBelgi(char32_t kod) {
    if (kod == _belgi)
        return;
    _belgi = kod;
    updateGeometry();
    update();
}

void AsosiyTugma::setOldingi(QWidget* oldingi) {
    if (oldingi == _oldingi)
        return;
    delete _oldingi;
    _oldingi = oldingi;
    if (_oldingi) {
        _oldingi->setParent(this);
        _oldingi->setAttribute(Qt::WA_TransparentForMouseEvents);
        _oldingi->show();
    }
    updateGeometry();
    joyla();
    update();
}

void AsosiyTugma::soyaniYangila() {
    _soya->setYoqilgan(_yoqilgan);
}

qreal AsosiyTugma::tarkibEni() const {
    qreal en = qatorEni(yorliq(), _st.yorliq);
    if (_oldingi)
        en += _oldingi->sizeHint().width() + _st.oraliq;
    else if (_belgi)
        en += _st.oraliq + _st.belgi.olcham;
    return en;
}

QSize AsosiyTugma::sizeHint() const {
    return {int(std::ceil(tarkibEni())) + 2 * _st.ichOraliq, _st.balandlik};
}

void AsosiyTugma::resizeEvent(QResizeEvent* e) {
    Bos::resizeEvent(e);
    joyla();
}

void AsosiyTugma::joyla() {
    if (!_oldingi)
        return;
    const QSize s = _oldingi->sizeHint();
    const qreal x = (width() - tarkibEni()) / 2;
    _oldingi->setGeometry(int(std::lround(x)), (height() - s.height()) / 2, s.width(), s.height());
}

void AsosiyTugma::paintEvent(QPaintEvent*) {
    const QColor fon = !_yoqilgan ? _st.ochiqFon : (hoverda() ? _st.fonHover : _st.fon);
    const QColor oldi = _yoqilgan ? _st.matn : _st.ochiqMatn;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fon);
    p.drawRoundedRect(QRectF(rect()), _st.radius, _st.radius);

    qreal x = (width() - tarkibEni()) / 2;
    if (_oldingi)
        x += _oldingi->width() + _st.oraliq;
    const qreal L = _st.yorliq.qatorBalandligi();
    qatorChiz(p, this, QPointF(x, std::floor((height() - L) / 2)), yorliq(), _st.yorliq, oldi);
    if (!_oldingi && _belgi) {
        x += qatorEni(yorliq(), _st.yorliq) + _st.oraliq;
        BelgiUslubi b = _st.belgi;
        b.rang = oldi;
        belgiChiz(p, QRectF(x, (height() - b.olcham) / 2, b.olcham, b.olcham), _belgi, b);
    }
}

}  // namespace zumrak
