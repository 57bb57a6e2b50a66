#pragma once

#include "app/karkas/bos.h"
#include "app/royxat/korinish_qoidalari.h"
#include "app/royxat/oquvchi.h"
#include "app/royxat/royxat_holati.h"
#include "app/theme/soya.h"

#include <QMargins>
#include <QWidget>

#include <functional>

namespace zumrak {

class Hover;
class QidiruvMaydoni;
class Yozuv;

// The pieces the three list views share. Each is painted from a value (`ornat`) and repaints
// only when that value changes.

// A white rounded card with a shadow behind it and its children.
class OqQuti : public QWidget {
public:
    OqQuti(qreal radius, const Soyalar& soya, QWidget* ota);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    qreal _radius;
};

// The row's state chip: the server's text on a pill coloured by `chipUslubi`.
class HolatChipi : public QWidget {
    Q_OBJECT
public:
    explicit HolatChipi(QWidget* ota = nullptr);
    void ornat(const Oquvchi& o);
    const QString& matn() const { return _matn; }
    const ChipUslubi& uslub() const { return _uslub; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _matn;
    ChipUslubi _uslub;
};

// The row button: the state of `tugmaHolati`, with its short label or as an icon alone. It
// calls its action whether drawn enabled or not, so a greyed button still explains itself.
class QatorTugmasi : public Bos {
    Q_OBJECT
public:
    explicit QatorTugmasi(bool yorliqli = true, int olcham = 40, QWidget* ota = nullptr);
    // `toliq` names the button for accessibility tools ("Examni boshlash: <name>").
    void ornat(const TugmaHolati& h, const QString& toliq);
    const TugmaHolati& holat() const { return _h; }
    bool ustidami() const;
    void setShaffoflik(qreal s);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _yorliqli;
    int _olcham;
    TugmaHolati _h;
    qreal _shaffoflik = 1;
    Hover* _hover;
};

// The step tile: the step kind's picture on a rounded light square.
class TurPlitka : public QWidget {
    Q_OBJECT
public:
    explicit TurPlitka(int olcham, QWidget* ota = nullptr);
    void ornat(const Oquvchi& o);
    const QString& rasm() const { return _rasm; }
    void setShaffoflik(qreal s);
    QSize sizeHint() const override { return {_olcham, _olcham}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int _olcham;
    QString _rasm;
    qreal _shaffoflik = 1;
};

// Queue dots: one 9-pixel dot per step of the first eight, red for the failed one.
class NavbatNuqtalari : public QWidget {
    Q_OBJECT
public:
    explicit NavbatNuqtalari(QWidget* ota = nullptr);
    void ornat(const Oquvchi& o);
    const QList<NavbatNuqtasi>& nuqtalar() const { return _n; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<NavbatNuqtasi> _n;
};

// Three equal rule cards side by side: questions, mistakes, time.
class QoidaKartalari : public QWidget {
    Q_OBJECT
public:
    explicit QoidaKartalari(bool katta = false, QWidget* ota = nullptr);
    void ornat(int savollar, const Qoidalar& q);
    const QList<QoidaKartasi>& kartalar() const { return _k; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _katta;
    QList<QoidaKartasi> _k;
};

// "Topilmadi" and the query in «» quotes.
class Topilmadi : public QWidget {
    Q_OBJECT
public:
    explicit Topilmadi(QWidget* ota = nullptr);
    void ornat(const QString& sorov);

private:
    Yozuv* _sorov;
};

// The list spinner while no page has arrived.
class Yuklanmoqda : public QWidget {
    Q_OBJECT
public:
    explicit Yuklanmoqda(QWidget* ota = nullptr);
};

// A next page that failed on the server (key "keyingi-xato"): what happened, on pale red, and
// the retry "Qayta urinish" (key "keyingi-qayta"), a spinner in its place while it runs.
class KeyingiXatosi : public QWidget {
    Q_OBJECT
public:
    KeyingiXatosi(std::function<void()> qaytaUrin, QWidget* ota = nullptr);
    void ornat(bool urinmoqda);
    QatorTugmasi* tugma() const { return _tugma; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QatorTugmasi* _tugma;
    QWidget* _aylanuvchi = nullptr;
};

// The end of a list: "Topilmadi" when a page came back empty, the spinner before the first
// page, a failed next page with its retry, nothing otherwise.
class RoyxatOxiri : public QWidget {
    Q_OBJECT
public:
    // `qaytaUrin` asks for the failed page again; `chet` is the room around the failure.
    RoyxatOxiri(std::function<void()> qaytaUrin, QMargins chet, QWidget* ota = nullptr);
    void ornat(const RoyxatHolati& h);

private:
    Topilmadi* _topilmadi;
    Yuklanmoqda* _yuklanmoqda = nullptr;
    QWidget* _xatoJoyi;
    KeyingiXatosi* _xato;
};

// The search field with the result line (key "natija-matni") beside it when the line fits next
// to it, else under it.
class QidiruvQatori : public QWidget {
    Q_OBJECT
public:
    QidiruvQatori(QidiruvMaydoni* maydon, QWidget* ota = nullptr);
    void ornat(const QString& natija);
    QidiruvMaydoni* maydon() const { return _maydon; }
    bool yonmaYonmi() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, heightForWidth(width())}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int en) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();

    QidiruvMaydoni* _maydon;
    Yozuv* _natija;
};

// A colour at 88 % brightness: a pressable fill under the pointer.
QColor qoraytirilgan(const QColor& c);

}  // namespace zumrak
