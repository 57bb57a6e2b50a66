#include "app/karkas/belgi.h"

#include "app/theme/belgi_shrifti.h"

#include <QPainter>

#include <cmath>

namespace zumrak {

void belgiChiz(QPainter& p, const QRectF& quti, char32_t kod, const BelgiUslubi& u) {
    if (kod == 0 || u.olcham <= 0)
        return;
    p.save();
    p.setFont(belgiShrifti(u.olcham, u.toldirilgan, u.vazn));
    p.setPen(u.rang);
    // The glyphs are drawn in a square em box standing on the baseline.
    const QPointF tayanch(quti.center().x() - u.olcham / 2, quti.center().y() + u.olcham / 2);
    p.drawText(tayanch, QString::fromUcs4(&kod, 1));
    p.restore();
}

Belgi::Belgi(char32_t kod, BelgiUslubi uslub, QWidget* ota)
    : QWidget(ota), _kod(kod), _uslub(std::move(uslub)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void Belgi::setKod(char32_t kod) {
    if (kod == _kod)
        return;
    _kod = kod;
    update();
}

void Belgi::setUslub(const BelgiUslubi& uslub) {
    if (uslub == _uslub)
        return;
    const bool olchami = uslub.olcham != _uslub.olcham;
    _uslub = uslub;
    if (olchami)
        setFixedSize(sizeHint());
    update();
}

void Belgi::setRang(const QColor& rang) {
    BelgiUslubi u = _uslub;
    u.rang = rang;
    setUslub(u);
}

QSize Belgi::sizeHint() const {
    const int s = int(std::ceil(_uslub.olcham));
    return {s, s};
}

void Belgi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    belgiChiz(p, QRectF(rect()), _kod, _uslub);
}

}  // namespace zumrak
