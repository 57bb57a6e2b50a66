#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace zumrak {

// A text style as the design writes it: weight, size in logical pixels, line height as a multiple
// of the size, letter spacing in em, an optional colour (inherited when absent) and tabular digits.
struct MatnUslubi {
    int vazn = 400;
    qreal olcham = 16;
    qreal balandlik = 1.2;
    qreal em = 0;
    std::optional<QColor> rang;
    bool raqam = false;

    // The font to draw with: Onest (or its tabular / no-alternates variant) at this weight and
    // size, letter spacing em × size.
    QFont shrift() const;
    qreal harfOraligi() const { return em * olcham; }
    // The line box: floor(size × height × 64) / 64, as the browser's layout units round it.
    qreal qatorBalandligi() const;
    QColor rangYoki(const QColor& meros) const { return rang.value_or(meros); }
    MatnUslubi rangBilan(const QColor& r) const {
        MatnUslubi u = *this;
        u.rang = r;
        return u;
    }

    bool operator==(const MatnUslubi&) const = default;
};

// The family a style draws in. Qt 6.4 cannot switch OpenType features per font, so tabular digits
// and "no contextual alternates or ligatures" are fonts of their own (tools/shrift_variantlari.py).
QString matnOilasi(bool raqam, bool tekis);

struct ExMatnQoshimcha {
    qreal em = 0;
    std::optional<QColor> rang = std::nullopt;
    bool raqam = false;
};

namespace tokens {
// The text style of every screen: `exMatn(800, 17, 1.2, {.em = -0.02, .rang = rang::oq})`.
inline MatnUslubi exMatn(int vazn, qreal olcham, qreal balandlik, ExMatnQoshimcha q = {}) {
    return MatnUslubi{vazn, olcham, balandlik, q.em, q.rang, q.raqam};
}
}  // namespace tokens

// Sets a size in logical pixels. Qt 6.4 draws fonts at whole pixel sizes only, so a fraction is
// rounded; line boxes and baselines still use the exact size.
void pikselOlchamQoy(QFont& shrift, qreal px);

}  // namespace zumrak
