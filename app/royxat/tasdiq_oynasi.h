#pragma once

#include "app/royxat/korinish_qoidalari.h"
#include "app/royxat/oquvchi.h"
#include "app/royxat/parda.h"
#include "app/royxat/royxat_sahifasi.h"

#include <functional>
#include <optional>

class QBoxLayout;

namespace zumrak {

class AsosiyTugma;
class Avatar;
class Bos;
class QoidaKartalari;
class TurPlitka;
class Yozuv;

// The confirmation's actions.
struct TasdiqAmallari {
    std::function<void()> boshla;
    std::function<void()> yop;
    std::function<void()> qaytaOch;
};

// The character pane: the student's exam character on a pale circle, with a speech bubble.
class PersonajPaneli : public QWidget {
    Q_OBJECT
public:
    explicit PersonajPaneli(QWidget* ota = nullptr);
    void ornat(const QString& ism, const QString& pufak);
    // Which corners follow the panel's rounding: the left ones side by side, the top ones
    // stacked.
    void setYonma(bool yonma);
    const QString& pufakBoshi() const { return _boshi; }
    const QString& pufakOxiri() const { return _oxiri; }
    QSize sizeHint() const override { return {300, 400}; }
    QSize minimumSizeHint() const override { return {0, 400}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _ism, _boshi, _oxiri;
    bool _yonma = true;
};

// The confirmation dialog (scrim "tasdiq-parda", panel "tasdiq") in its three modes: start,
// continue, reopen. The main button starts, continues or reopens; while a reopen runs it is
// drawn disabled and does nothing. When a reload found that the student can no longer do what
// the dialog was opened for (`tosiq`), the dialog shows the fresh row in the mode it was opened
// in, the reason above the button (key "tasdiq-sabab"), and the button disabled.
class TasdiqOynasi : public Parda {
    Q_OBJECT
public:
    TasdiqOynasi(TasdiqAmallari amallar, QWidget* ota = nullptr);
    void ornat(const Oquvchi& o, const Qoidalar& q, bool qaytaOchilmoqda,
               const std::optional<QString>& tosiq = std::nullopt);

    TasdiqRejimi rejim() const { return _rejim; }
    AsosiyTugma* asosiyTugma() const { return _tugma; }
    PersonajPaneli* personaj() const { return _chap; }
    bool yonmaYonmi() const { return _yonma; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void olchamla();

    TasdiqAmallari _amallar;
    std::optional<Oquvchi> _o;
    Qoidalar _q;
    bool _qaytaOchilmoqda = false;
    std::optional<QString> _tosiq;
    TasdiqRejimi _rejim = TasdiqRejimi::boshla;
    bool _yonma = true;

    QBoxLayout* _ikki;
    PersonajPaneli* _chap;
    QWidget* _ong;
    Avatar* _avatar;
    Yozuv* _yuqori;
    Yozuv* _osti;
    Yozuv* _ism;
    TurPlitka* _plitka;
    Yozuv* _qadam;
    Yozuv* _mavzu;
    Yozuv* _tur;
    QWidget* _turPill;
    QoidaKartalari* _qoidalar;
    QWidget* _davom;
    Yozuv* _davomMatni;
    QWidget* _qayta;
    QWidget* _sabab;
    Yozuv* _sababMatni;
    AsosiyTugma* _tugma;
    Bos* _orqaga;
};

}  // namespace zumrak
