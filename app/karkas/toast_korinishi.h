#pragma once

#include "app/core/toast.h"
#include "app/theme/matn_uslubi.h"
#include "app/theme/olcham.h"
#include "app/theme/rang.h"
#include "app/theme/soya.h"

#include <QWidget>

namespace zumrak {

struct ToastUslubi {
    //  | ichX | text (at most enUlushi of the page − 2 ichX) | ichX |, ichY above and below
    MatnUslubi matn = tokens::exMatn(600, 15, 1.35, {.rang = rang::oq});
    int radius = olcham::toastRadiusi;
    int ichX = olcham::toastIchX;
    int ichY = olcham::toastIchY;
    qreal enUlushi = olcham::toastEnUlushi;
    QColor qora = rang::matn;
    QColor yashil = rang::yashilMatn;
    QColor qizil = rang::qizilMatn;
    Soyalar soya = ExSoya::css(QStringLiteral("0 10px 24px rgba(20,10,60,.22)"));
};

namespace uslub {
inline const ToastUslubi toast{};
}  // namespace uslub

class Yozuv;

// The toast box of both screens (key "toast"): white text on a rounded box coloured by the tone,
// at most 80 % of the page wide. It ignores the pointer. The screen places it (centred, near the
// bottom edge) and removes it when its controller clears the toast; `joylash` does the placing.
class ToastKorinishi : public QWidget {
    Q_OBJECT
public:
    explicit ToastKorinishi(Toast toast = {}, const ToastUslubi& st = uslub::toast,
                            QWidget* ota = nullptr);

    const Toast& toast() const { return _toast; }
    void setToast(const Toast& toast);
    // The box for a page `sahifaEni` wide.
    QSize olchamUchun(int sahifaEni) const;
    // Sizes the toast for its parent and centres it `pastdan` pixels above the parent's bottom.
    void joylash(int pastdan);
    QColor fon() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    const ToastUslubi& _st;
    Toast _toast;
    Yozuv* _yozuv;
};

}  // namespace zumrak
