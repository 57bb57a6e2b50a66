#pragma once

#include "app/theme/olcham.h"

#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

namespace zumrak {

// The size variant of the search field.
enum class MaydonTuri { oddiy, katta };

inline int maydonBalandligi(MaydonTuri t) {
    return t == MaydonTuri::katta ? olcham::maydonKatta : olcham::maydonOddiy;
}

// The size of the list area as the views below it see it: the scrolling region less its padding,
// and the window's size.
struct MaydonOlchami {
    int en = 0;
    int boy = 0;
    QSize oyna;

    // For a scrolling region of size `hudud` in a window of size `oyna`.
    static MaydonOlchami hududdan(QSize hudud, QSize oyna) {
        return {hudud.width() - olcham::maydonChetX, hudud.height() - olcham::maydonChetY, oyna};
    }
    bool operator==(const MaydonOlchami&) const = default;
};

// Keeps the MaydonOlchami of a region current and hands it down: the frame creates one on its
// scrolling region; any widget inside finds it with `topish` and listens to `ozgardi`, which fires
// when the width, the height or the window size changes.
class MaydonOlchamiManbai : public QObject {
    Q_OBJECT
public:
    explicit MaydonOlchamiManbai(QWidget* hudud);

    const MaydonOlchami& olcham() const { return _olcham; }
    // The nearest source on `w` or above it; null when there is none.
    static MaydonOlchamiManbai* topish(const QWidget* w);

signals:
    void ozgardi(const zumrak::MaydonOlchami& olcham);

protected:
    bool eventFilter(QObject* obyekt, QEvent* e) override;

private:
    void yangila();

    QPointer<QWidget> _hudud;
    QPointer<QWidget> _oyna;
    MaydonOlchami _olcham;
};

}  // namespace zumrak
