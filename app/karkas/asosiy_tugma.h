#pragma once

#include "app/karkas/belgi.h"
#include "app/karkas/bos.h"
#include "app/theme/matn_uslubi.h"
#include "app/theme/olcham.h"
#include "app/theme/rang.h"
#include "app/theme/soya.h"

namespace zumrak {

class Hover;
class TashqiSoya;

struct TugmaUslubi {
    //  | ichOraliq | [leading view | oraliq] label [oraliq | icon] | ichOraliq |
    int balandlik = olcham::tugmaBalandligi;
    int radius = olcham::tugmaRadiusi;
    int ichOraliq = olcham::tugmaIchOraliq;
    int oraliq = olcham::tugmaOraliq;
    MatnUslubi yorliq = tokens::exMatn(800, 17, 1.2);
    BelgiUslubi belgi{olcham::tugmaBelgisi, rang::oq, false, 700};
    QColor fon = rang::asosiy;
    QColor fonHover = rang::asosiyHover;
    QColor matn = rang::oq;
    QColor ochiqFon = rang::ochirilganFon;
    QColor ochiqMatn = rang::ochirilganMatn;
    Soyalar soya = ExSoya::asosiyTugma;
};

namespace uslub {
inline const TugmaUslubi asosiyTugma{};
}  // namespace uslub

// The primary button: a purple rounded bar with the label and a trailing icon, or a leading
// view (a spinner) before the label in place of the icon. Disabled it turns grey without a
// shadow, but a press still calls the action: callers decide for themselves whether to act.
// For accessibility it is a button named by its label, enabled when it has an action.
//
//   auto* t = new AsosiyTugma(QStringLiteral("Qayta urinish"), belgi::qayta,
//                             [&] { boshqaruv.qaytaUrin(); });
//   t->setOldingi(urinmoqda ? new Aylanuvchi(22, rang::oq, rang::asosiyHover) : nullptr);
class AsosiyTugma : public Bos {
    Q_OBJECT
public:
    AsosiyTugma(QString yorliq, char32_t belgi, Amal amal, bool yoqilgan = true,
                QWidget* oldingi = nullptr, const TugmaUslubi& st = uslub::asosiyTugma,
                QWidget* ota = nullptr);

    bool yoqilganmi() const { return _yoqilgan; }
    void setYoqilgan(bool ha);
    char32_t belgi() const { return _belgi; }
    void setBelgi(char32_t kod);
    QWidget* oldingi() const { return _oldingi; }
    // The view before the label (owned by the button from then on); null removes it. The
    // previous one is deleted.
    void setOldingi(QWidget* oldingi);
    bool hoverda() const;
    // The shadow beneath the button (shown only while enabled).
    const TashqiSoya* soya() const { return _soya; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();
    void soyaniYangila();
    qreal tarkibEni() const;

    const TugmaUslubi& _st;
    char32_t _belgi;
    bool _yoqilgan;
    QWidget* _oldingi = nullptr;
    Hover* _hover;
    TashqiSoya* _soya;
};

}  // namespace zumrak
