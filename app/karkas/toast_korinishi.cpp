/*
 * Builds and draws the toast box: the constructor adds a Yozuv for the message and a TashqiSoya
 * for the shadow, olchamUchun sizes the box from the text's natural width capped by a share of the
 * page, joylash applies that size centred above the parent's bottom, and resizeEvent fits the text
 * inside the padding. The fill colour is chosen from the tone at each paint.
 */
#include "app/karkas/toast_korinishi.h"

#include "app/karkas/yozuv.h"
#include "app/theme/tashqi_soya.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zumrak {

ToastKorinishi::ToastKorinishi(Toast toast, const ToastUslubi& st, QWidget* ota)
    : QWidget(ota), _st(st), _toast(std::move(toast)) {
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    _yozuv = new Yozuv(_toast.xabar, _st.matn, this);
    _yozuv->setTekislash(Qt::AlignHCenter | Qt::AlignTop);
    new TashqiSoya(this, _st.soya, _st.radius);
    setAccessibleName(_toast.xabar);
}

void ToastKorinishi::setToast(const Toast& toast) {
    // An equal toast changes nothing, so no relayout or repaint.
    if (toast == _toast)
        return;
    _toast = toast;
    _yozuv->setMatn(_toast.xabar);
    setAccessibleName(_toast.xabar);
    update();
}

QColor ToastKorinishi::fon() const {
    switch (_toast.ohang) {
    case ToastOhang::yashil: return _st.yashil;
    case ToastOhang::qizil: return _st.qizil;
    // qora leaves the switch and takes the default colour below.
    case ToastOhang::qora: break;
    }
    return _st.qora;
}

QSize ToastKorinishi::olchamUchun(int sahifaEni) const {
    // With enUlushi 0.8 and ichX 20, a 1000 px page gives 800 − 40 = 760 px for text; max(0, eng)
    // keeps clamp's upper bound from going negative on very narrow pages.
    const int eng = int(std::floor(sahifaEni * _st.enUlushi)) - 2 * _st.ichX;
    const int matnEni = std::clamp(_yozuv->sizeHint().width(), 0, std::max(0, eng));
    // The height is the text's height at the chosen width plus the vertical padding.
    return {matnEni + 2 * _st.ichX, _yozuv->heightForWidth(matnEni) + 2 * _st.ichY};
}

void ToastKorinishi::joylash(int pastdan) {
    const QWidget* ota = parentWidget();
    if (!ota)
        return;
    const QSize s = olchamUchun(ota->width());
    setGeometry((ota->width() - s.width()) / 2, ota->height() - pastdan - s.height(), s.width(),
                s.height());
}

void ToastKorinishi::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _yozuv->setGeometry(rect().adjusted(_st.ichX, _st.ichY, -_st.ichX, -_st.ichY));
}

void ToastKorinishi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fon());
    p.drawRoundedRect(QRectF(rect()), _st.radius, _st.radius);
}

}  // namespace zumrak
