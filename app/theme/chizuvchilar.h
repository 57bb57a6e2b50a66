#pragma once

#include "app/theme/olcham.h"
#include "app/theme/rang.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainterPath;

namespace zumrak {

namespace qismlar {
// A border width as browsers draw it: 1 or more is floored to whole pixels, less stays.
qreal cssChegara(qreal en);
// The gap that spreads dashes of length `d` evenly over a length `a`, nearest to the preferred
// gap `g` (the shorter of the two candidates on a tie).
qreal engYaxshiOraliq(qreal a, qreal d, qreal g);
}  // namespace qismlar

// The painters. Each is a small value with its parameters and `chiz`; `Chizuvchi<T>` below turns
// one into a widget that repaints only when a parameter changes.

// Progress cone: from 12 o'clock clockwise, the first `ulush` of the turn in `rang`, the rest grey,
// with a hard edge. An ellipse over the whole area without a radius, else a rounded rectangle.
struct KonusChizuvchi {
    qreal ulush = 0;
    QColor rang = rang::asosiy;
    std::optional<qreal> radius;

    void chiz(QPainter& p, const QRectF& quti) const;
    bool operator==(const KonusChizuvchi&) const = default;
};

// Dashed border along the inside of the area, dashes spread evenly round the outline.
struct UzuqChegara {
    QColor rang = rang::asosiy;
    qreal qalinlik = 2;
    qreal radius = 0;

    // The outline the dashes follow, clockwise from the end of the top-left corner.
    QPainterPath yol(const QRectF& quti) const;
    qreal uzunlik(const QRectF& quti) const;  // of that outline
    qreal uzuq() const;                       // dash length
    qreal oraliq(const QRectF& quti) const;   // the gap used
    void chiz(QPainter& p, const QRectF& quti) const;
    bool operator==(const UzuqChegara&) const = default;
};

// Small exam spinner: a light circle and a purple quarter arc over it, turned by `burilish`
// (0…1 of a turn, clockwise).
struct AylanaChizuvchi {
    qreal qalinlik = olcham::aylanuvchiQalinligi;
    qreal burilish = 0;
    QColor rang = rang::asosiy;
    QColor fon = rang::binafshaIz;

    void chiz(QPainter& p, const QRectF& quti) const;
    bool operator==(const AylanaChizuvchi&) const = default;
};

// List spinner: the same drawing with a 3-px stroke and the given colours.
struct AylanuvchiChizuvchi {
    QColor rang = rang::asosiy;
    QColor fon = rang::binafshaIz;
    qreal burilish = 0;

    void chiz(QPainter& p, const QRectF& quti) const;
    bool operator==(const AylanuvchiChizuvchi&) const = default;
};

// Failure flash: a red veil over the area and a stronger frame along its edges, at `shaffoflik`.
struct ChaqnashChizuvchi {
    qreal shaffoflik = 1;

    void chiz(QPainter& p, const QRectF& quti) const;
    bool operator==(const ChaqnashChizuvchi&) const = default;
};

// A painter as a widget: `ornat` repaints only when the parameters differ. It takes no input.
template <class C>
class Chizuvchi : public QWidget {
public:
    explicit Chizuvchi(C c = {}, QWidget* ota = nullptr) : QWidget(ota), _c(std::move(c)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const C& chizuvchi() const { return _c; }
    void ornat(const C& c) {
        if (c == _c)
            return;
        _c = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        _c.chiz(p, QRectF(rect()));
    }

private:
    C _c;
};

}  // namespace zumrak
