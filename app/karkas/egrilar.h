#pragma once

#include <QtGlobal>

#include <optional>

// The easing curves of the animations and the shared curves of the exam views.
namespace zumrak::egri {

// A CSS cubic-bezier(x1, y1, x2, y2) timing curve: y for x in 0…1.
struct Kubik {
    qreal x1, y1, x2, y2;
    qreal operator()(qreal x) const;
};

inline constexpr Kubik easeOut{0.0, 0.0, 0.58, 1.0};
inline constexpr Kubik easeInOut{0.42, 0.0, 0.58, 1.0};
// The confetti's fall.
inline constexpr Kubik tushish{0.2, 0.6, 0.4, 1.0};

struct Korinish {
    qreal masshtab = 1;
    qreal shaffoflik = 1;
    bool operator==(const Korinish&) const = default;
};

// A pop in over x = 0…1: grows from 0.55 past 1.08 while fading in, then settles at 1.
Korinish popQiymati(qreal x);
// The failure flash's opacity: up quickly, then down to 0.75.
qreal chaqnashQiymati(qreal x);
// The phase 0…1 of a repeating animation of `davr` seconds that starts at `offset`; none before.
std::optional<qreal> bosqich(qreal t, qreal offset, qreal davr);
// A ring pulsing out every 1.6 s from `offset`: growing to 1.9 while fading from 0.45; none
// before the offset (the ring then stands still at scale 1, opacity 1).
std::optional<Korinish> pulsQiymati(qreal t, qreal offset);

}  // namespace zumrak::egri
