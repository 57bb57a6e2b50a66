#pragma once

#include "app/theme/rang.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace zumrak {

// One box shadow as CSS writes it: offset (0, dy), blur radius, spread, colour.
struct Soya {
    QColor rang;
    qreal dy = 0;
    qreal blur = 0;
    qreal spread = 0;

    // The Gaussian's σ: CSS blurs by half the blur radius; a blur of 1 or less is no blur.
    qreal sigma() const { return blur > 1 ? blur / 2 : 0; }
    // How far past the grown box the shadow can reach (the kernel is cut at 3σ).
    qreal yoyilish() const;

    bool operator==(const Soya&) const = default;
};

// Shadows painted in list order: the first lies lowest.
using Soyalar = QList<Soya>;

namespace tokens {
inline Soya cssSoya(const QColor& rang, qreal dy, qreal blur, qreal spread = 0) {
    return Soya{rang, dy, blur, spread};
}
}  // namespace tokens

// The shadows of the screens, by the CSS text each screen asks for.
struct ExSoya {
    // Inline, so styles defined in headers after this one (button, toast) see them initialised.
    // "0 2px 4px rgba(27,21,48,.03),0 12px 32px rgba(27,21,48,.06)": cards.
    static inline const Soyalar karta{tokens::cssSoya(rang::argb(0x081B1530), 2, 4),
                                      tokens::cssSoya(rang::argb(0x0F1B1530), 12, 32)};
    // "0 2px 8px rgba(27,21,48,.06)": chips.
    static inline const Soyalar chip{tokens::cssSoya(rang::argb(0x0F1B1530), 2, 8)};
    // "0 10px 24px rgba(88,1,192,.25)": the primary button.
    static inline const Soyalar asosiyTugma{tokens::cssSoya(rang::argb(0x405801C0), 10, 24)};
    // "0 12px 28px rgba(88,1,192,.28)": the active filter card.
    static inline const Soyalar faolFiltr{tokens::cssSoya(rang::argb(0x475801C0), 12, 28)};
    // The purple glow under the floating exam-room icon.
    static inline const Soyalar ikonkaTomchi{tokens::cssSoya(rang::argb(0x385801C0), 18, 28)};

    // Every CSS text the screens use, with its list; the inset flash maps to an empty list (the
    // failure-flash painter draws it).
    static const QHash<QString, Soyalar>& hammasi();
    // The list for a CSS text; empty for a text not in the table.
    static Soyalar css(const QString& matn);
};

// What a shadow does inside its box: `kesilgan` leaves the box itself untouched, as CSS does
// (and as a card with see-through parts needs); `toliq` paints under the box as well.
enum class SoyaIchi { kesilgan, toliq };

// Paints the shadows of a rounded box `quti` (corner radius `radius`, logical pixels). The blurred
// pixmap is made once per box size, radius, list and pixel ratio and kept in a cache; an ordinary
// repaint only copies it.
void soyaChiz(QPainter& p, const QRectF& quti, qreal radius, const Soyalar& soyalar,
              SoyaIchi ichi = SoyaIchi::kesilgan);

// The area the shadows of `quti` can paint.
QRectF soyaChegarasi(const QRectF& quti, const Soyalar& soyalar);

// How many Gaussian blurs have been computed so far (a repaint from the cache adds none).
int soyaXiralashlari();
// Empties the cache (tests).
void soyaKeshiniTozala();

// A Gaussian blur of an 8-bit alpha image with the kernel cut at ceil(3σ); what lies outside the
// image counts as 0. The result has the size of the input.
QImage gaussXiralash(const QImage& alfa, qreal sigma);

}  // namespace zumrak
