#pragma once

#include "app/core/vaqt_manbai.h"

#include <QDateTime>
#include <QLabel>

#include <functional>

namespace zumrak {

// The time of day in Tashkent, changing exactly at each minute boundary. It keeps one one-shot
// timer for the next boundary while shown; nothing ticks every second. Style it like any label.
class SoatYorligi : public QLabel {
    Q_OBJECT
public:
    using SoatManbai = std::function<QDateTime()>;

    explicit SoatYorligi(QWidget* ota = nullptr, SoatManbai manba = {});

    // Whether a redraw is scheduled (for tests and diagnostics).
    bool kutmoqda() const { return _taymer.faol(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void yangila();
    void rejala();

    SoatManbai _manba;
    Taymer _taymer;  // cancelled with the label
};

}  // namespace zumrak
