#include "app/theme/chizuvchilar.h"

#include <QList>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zumrak {

namespace qismlar {

qreal cssChegara(qreal en) { return en >= 1 ? std::floor(en) : en; }

qreal engYaxshiOraliq(qreal a, qreal d, qreal g) {
    const qreal n = std::floor(a / (d + g));
    const qreal g1 = n > 0 ? (a - n * d) / n : g;
    const qreal g2 = (a - d * (n + 1)) / (n + 1);
    if (g2 <= 0)
        return g1;
    return std::abs(g1 - g) < std::abs(g2 - g) ? g1 : g2;
}

}  // namespace qismlar

namespace {

QPainterPath shakl(const QRectF& quti, std::optional<qreal> radius) {
    QPainterPath yol;
    if (radius)
        yol.addRoundedRect(quti, *radius, *radius);
    else
        yol.addEllipse(quti);
    return yol;
}

// The outline of a rounded rectangle, walked clockwise from the end of the top-left corner as
// eight pieces: top, corner, right, corner, bottom, corner, left, corner.
struct Aylana {
    QRectF q;
    qreal r;

    qreal tomon(int i) const {  // length of piece i
        if (i % 2)
            return std::numbers::pi / 2 * r;
        return (i % 4 == 0 ? q.width() : q.height()) - 2 * r;
    }
    qreal uzunlik() const {
        qreal l = 0;
        for (int i = 0; i < 8; ++i)
            l += tomon(i);
        return l;
    }
    QRectF burchak(int i) const {  // the circle of corner piece i
        const qreal d = 2 * r;
        switch (i) {
        case 1: return QRectF(q.right() - d, q.top(), d, d);
        case 3: return QRectF(q.right() - d, q.bottom() - d, d, d);
        case 5: return QRectF(q.left(), q.bottom() - d, d, d);
        default: return QRectF(q.left(), q.top(), d, d);
        }
    }
    // Qt's angle where a clockwise corner piece starts (counter-clockwise degrees from 3 o'clock).
    static qreal burchakBoshi(int i) { return 90.0 - 90.0 * ((i - 1) / 2); }
    QPointF nuqta(int i, qreal t) const {  // a point on piece i, t from 0 to its length
        switch (i) {
        case 0: return {q.left() + r + t, q.top()};
        case 2: return {q.right(), q.top() + r + t};
        case 4: return {q.right() - r - t, q.bottom()};
        case 6: return {q.left(), q.bottom() - r - t};
        default: {
            const QRectF b = burchak(i);
            const qreal burchakGrad = burchakBoshi(i) - (r > 0 ? t / r * 180 / std::numbers::pi : 0);
            const qreal rad = burchakGrad * std::numbers::pi / 180;
            return {b.center().x() + r * std::cos(rad), b.center().y() - r * std::sin(rad)};
        }
        }
    }
    // Appends the outline between arc lengths s0 and s1 (s0 < s1 <= length) as one open path.
    void qism(QPainterPath& yol, qreal s0, qreal s1) const {
        qreal boshi = 0;
        bool boshlandi = false;
        for (int i = 0; i < 8 && boshi < s1; ++i) {
            const qreal l = tomon(i);
            const qreal a = std::max(s0, boshi), b = std::min(s1, boshi + l);
            if (l > 0 && a < b) {
                const qreal k = i % 2 ? 180 / std::numbers::pi / r : 0;
                if (!boshlandi) {
                    // Start exactly where Qt puts the arc's start: a stray hair of a segment
                    // before it would turn the dash's flat cap.
                    if (i % 2)
                        yol.arcMoveTo(burchak(i), burchakBoshi(i) - (a - boshi) * k);
                    else
                        yol.moveTo(nuqta(i, a - boshi));
                    boshlandi = true;
                }
                if (i % 2 == 0)
                    yol.lineTo(nuqta(i, b - boshi));
                else
                    yol.arcTo(burchak(i), burchakBoshi(i) - (a - boshi) * k, -(b - a) * k);
            }
            boshi += l;
        }
    }
};

Aylana aylana(const UzuqChegara& u, const QRectF& quti) {
    const qreal w = qismlar::cssChegara(u.qalinlik);
    const QRectF q = quti.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    const qreal r = std::clamp<qreal>(u.radius - w / 2, 0, std::min(q.width(), q.height()) / 2);
    return {q, r};
}

void aylanaChiz(QPainter& p, const QRectF& quti, qreal qalinlik, qreal burilish,
                const QColor& rangi, const QColor& fon) {
    const qreal w = qalinlik;
    const QRectF q = quti.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(q.center());
    p.rotate(burilish * 360);
    p.translate(-q.center());
    QPen qalam(fon, w, Qt::SolidLine, Qt::FlatCap);
    p.setPen(qalam);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(q);
    qalam.setColor(rangi);
    p.setPen(qalam);
    // Qt counts angles counter-clockwise in 1/16 degree; the design's are clockwise.
    p.drawArc(q, int(std::lround(-olcham::aylanishBoshi * 16)),
              int(std::lround(-olcham::aylanishYoyi * 16)));
    p.restore();
}

}  // namespace

namespace {

// The coloured share of a cone: a pie from 12 o'clock clockwise, large enough to cover the
// shape, cut by the shape. The cut is a path operation that costs more than the filling, and a
// cone is repainted far more often than its share changes (a ring timer under an animation, a
// frame round a card): the last few cuts are kept.
QPainterPath rangliQism(const QRectF& quti, std::optional<qreal> radius, qreal u,
                        const QPainterPath& butun) {
    struct Kesim {
        QRectF quti;
        std::optional<qreal> radius;
        qreal u;
        QPainterPath yol;
    };
    static QList<Kesim> oxirgilar;
    for (qsizetype i = 0; i < oxirgilar.size(); ++i) {
        const Kesim& k = oxirgilar[i];
        if (k.quti == quti && k.radius == radius && k.u == u) {
            if (i > 0) oxirgilar.move(i, 0);
            return oxirgilar.front().yol;
        }
    }
    const qreal yarim = std::hypot(quti.width(), quti.height());
    const QRectF katta(quti.center() - QPointF(yarim, yarim), QSizeF(2 * yarim, 2 * yarim));
    QPainterPath pirog;
    pirog.moveTo(quti.center());
    pirog.arcTo(katta, 90, -u * 360);
    pirog.closeSubpath();
    oxirgilar.prepend({quti, radius, u, butun.intersected(pirog)});
    constexpr qsizetype saqlanadi = 8;
    if (oxirgilar.size() > saqlanadi) oxirgilar.removeLast();
    return oxirgilar.front().yol;
}

}  // namespace

void KonusChizuvchi::chiz(QPainter& p, const QRectF& quti) const {
    const QPainterPath butun = shakl(quti, radius);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal u = std::clamp<qreal>(std::isnan(ulush) ? 0 : ulush, 0, 1);
    if (u >= 1) {
        p.fillPath(butun, rang);
        p.restore();
        return;
    }
    p.fillPath(butun, rang::kulrangIz);
    if (u > 0)
        p.fillPath(rangliQism(quti, radius, u, butun), rang);
    p.restore();
}

QPainterPath UzuqChegara::yol(const QRectF& quti) const {
    const Aylana a = aylana(*this, quti);
    QPainterPath y;
    a.qism(y, 0, a.uzunlik());
    return y;
}

qreal UzuqChegara::uzunlik(const QRectF& quti) const { return aylana(*this, quti).uzunlik(); }

qreal UzuqChegara::uzuq() const {
    const qreal w = qismlar::cssChegara(qalinlik);
    return w >= 3 ? 2 * w : 3 * w;
}

qreal UzuqChegara::oraliq(const QRectF& quti) const {
    const qreal w = qismlar::cssChegara(qalinlik);
    const qreal g = w >= 3 ? w : 2 * w;
    return qismlar::engYaxshiOraliq(std::floor(uzunlik(quti)), uzuq(), g);
}

void UzuqChegara::chiz(QPainter& p, const QRectF& quti) const {
    const Aylana a = aylana(*this, quti);
    const qreal L = a.uzunlik();
    const qreal d = uzuq();
    const qreal davr = d + oraliq(quti);
    if (L <= 0 || d <= 0 || davr <= 0)
        return;
    QPainterPath uzuqlar;
    for (qreal s = 0; s < L; s += davr)
        a.qism(uzuqlar, s, std::min(s + d, L));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Round joins: where a dash passes from a side into a corner the pieces meet at a hair's
    // angle, which a miter would turn into a spike.
    p.setPen(QPen(rang, qismlar::cssChegara(qalinlik), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(uzuqlar);
    p.restore();
}

void AylanaChizuvchi::chiz(QPainter& p, const QRectF& quti) const {
    aylanaChiz(p, quti, qalinlik, burilish, rang, fon);
}

void AylanuvchiChizuvchi::chiz(QPainter& p, const QRectF& quti) const {
    aylanaChiz(p, quti, olcham::aylanuvchiQalinligi, burilish, rang, fon);
}

void ChaqnashChizuvchi::chiz(QPainter& p, const QRectF& quti) const {
    if (shaffoflik <= 0)
        return;
    p.save();
    p.setOpacity(p.opacity() * std::min<qreal>(shaffoflik, 1));
    p.fillRect(quti, rang::chaqnashFon);
    const qreal k = olcham::chaqnashRamkasi;
    QPainterPath ramka;
    ramka.setFillRule(Qt::OddEvenFill);
    ramka.addRect(quti);
    ramka.addRect(quti.adjusted(k, k, -k, -k));
    p.fillPath(ramka, rang::chaqnashRamka);
    p.restore();
}

}  // namespace zumrak
