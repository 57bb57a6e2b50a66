#include "app/karkas/suzuvchi_ikonka.h"

#include "app/karkas/animatsiya.h"
#include "app/karkas/egrilar.h"
#include "app/karkas/rasm.h"
#include "app/theme/olcham.h"
#include "app/theme/soya.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPixmapCache>

#include <cmath>

namespace zumrak {
namespace {

// The picture's alpha in the glow's colour, blurred: made once per pixel ratio.
QPixmap nur(qreal dpr) {
    const QString kalit = QStringLiteral("suzuvchi-nur@%1").arg(dpr);
    QPixmap pm;
    if (QPixmapCache::find(kalit, &pm))
        return pm;
    const QPixmap rasm = rasmYukla(SuzuvchiIkonka::rasmYoli(), dpr);
    if (rasm.isNull())
        return {};
    const Soya& s = ExSoya::ikonkaTomchi.front();
    const qreal sigma = olcham::suzuvchiSigma * dpr;
    const int m = int(std::ceil(3 * sigma));
    const int tomon = int(std::lround(olcham::suzuvchiIkonka * dpr));
    QImage alfa(tomon + 2 * m, tomon + 2 * m, QImage::Format_ARGB32_Premultiplied);
    alfa.fill(Qt::transparent);
    {
        QPainter p(&alfa);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRect(m, m, tomon, tomon), rasm);
    }
    const QImage xira = gaussXiralash(alfa.convertToFormat(QImage::Format_Alpha8), sigma);
    QImage rangli(xira.size(), QImage::Format_ARGB32_Premultiplied);
    rangli.fill(s.rang);
    {
        QPainter p(&rangli);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, xira);
    }
    rangli.setDevicePixelRatio(dpr);
    pm = QPixmap::fromImage(rangli);
    QPixmapCache::insert(kalit, pm);
    return pm;
}

// Draws the glow under the widget, past its edges.
class NurEffekti : public QGraphicsEffect {
public:
    explicit NurEffekti(SuzuvchiIkonka* ikonka) : QGraphicsEffect(ikonka), _ikonka(ikonka) {}

    QRectF boundingRectFor(const QRectF& r) const override {
        const qreal m = std::ceil(3 * olcham::suzuvchiSigma);
        return r.adjusted(-m, -m, m, m + olcham::suzuvchiTomchi);
    }

protected:
    void draw(QPainter* p) override {
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = nur(dpr);
        if (!pm.isNull()) {
            const qreal m = std::ceil(3 * olcham::suzuvchiSigma * dpr) / dpr;
            const qreal tepa = olcham::suzuvchiKotarilish - _ikonka->kotarilish();
            p->drawPixmap(QPointF(-m, tepa + olcham::suzuvchiTomchi - m), pm);
        }
        drawSource(p);
    }

private:
    SuzuvchiIkonka* _ikonka;
};

}  // namespace

SuzuvchiIkonka::SuzuvchiIkonka(QWidget* ota) : QWidget(ota) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    _takror = new Takrorlovchi(this);
    setGraphicsEffect(new NurEffekti(this));
}

QSize SuzuvchiIkonka::sizeHint() const {
    return {olcham::suzuvchiIkonka,
            olcham::suzuvchiIkonka + int(std::ceil(olcham::suzuvchiKotarilish))};
}

qreal SuzuvchiIkonka::kotarilish() const {
    const double davr = olcham::suzuvchiDavriMs / 1000.0;
    const double v = std::fmod(_takror->soniya(), davr) / davr;
    return olcham::suzuvchiKotarilish * egri::easeInOut(1 - std::abs(2 * v - 1));
}

void SuzuvchiIkonka::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal tepa = olcham::suzuvchiKotarilish - kotarilish();
    rasmChiz(p, QRectF(0, tepa, olcham::suzuvchiIkonka, olcham::suzuvchiIkonka), rasmYoli());
}

}  // namespace zumrak
