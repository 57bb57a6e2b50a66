#pragma once

#include "app/karkas/maydon_olchami.h"
#include "app/royxat/royxat_holati.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace zumrak {

class QidiruvMaydoni;
class RoyxatBoshqaruv;

// What the tester screen hands a list view: the state, the controller, the search field for a
// size, the window's width and the list area's scrolling.
struct RoyxatQismi {
    const RoyxatHolati* holat = nullptr;
    RoyxatBoshqaruv* boshqaruv = nullptr;
    std::function<QidiruvMaydoni*(MaydonTuri)> qidiruv;
    int oynaEni = 0;
    QScrollArea* aylantirish = nullptr;
};

// A list view: built once for the bundle, then brought up to date with each new state.
class RoyxatKorinishAsosi : public QWidget {
    Q_OBJECT
public:
    explicit RoyxatKorinishAsosi(QWidget* ota = nullptr) : QWidget(ota) {}
    virtual void ornat(const RoyxatQismi& q) = 0;
    // Where row `indeks` stands in this view, or nothing while the view shows no rows.
    virtual std::optional<QRect> qatorJoyi(int indeks) const = 0;
};

}  // namespace zumrak
