#pragma once

#include <QScrollBar>

namespace zumrak {

// A thin vertical scroll bar without arrows: a rounded pale purple handle on a clear track,
// darker under the pointer. It can stand over content (in a padding) instead of taking room
// from it.
class YupqaAylantirgich : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int eni = 10;

    explicit YupqaAylantirgich(QWidget* ota = nullptr);
    // Follows `asl` both ways (range, page and value), so it can stand in for a scroll area's own
    // bar that is switched off.
    void ergash(QScrollBar* asl);
};

}  // namespace zumrak
