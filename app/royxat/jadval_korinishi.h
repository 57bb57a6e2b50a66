#pragma once

#include "app/karkas/bos.h"
#include "app/royxat/korinish_qoidalari.h"
#include "app/royxat/royxat_qismi.h"

#include <QList>

namespace zumrak {

class Avatar;
class ChizmaKeshi;
class Filtrlar;
class HolatChipi;
class Hover;
class NavbatNuqtalari;
class QatorTugmasi;
class QidiruvQatori;
class RoyxatOxiri;
class TafsilotPaneli;
class TurPlitka;
class VirtualRoyxat;
class Yozuv;

// What a table row is drawn from besides its student.
struct JadvalQatorKonteksti {
    QList<qreal> kataklar;  // cell widths: name, step, [queue,] status, button
    QString sorov;
    bool onlayn = true;
    bool kengEkran = false;  // a click selects instead of opening
    RoyxatBoshqaruv* boshqaruv = nullptr;
};

// One table row (key "qator-" + studentId): name, step, queue (wide tables), status and the
// row button, at the computed cell widths. Opaque, and repainted from one picture of itself and
// its cells while what it shows stays the same.
class JadvalQatori : public Bos {
    Q_OBJECT
public:
    explicit JadvalQatori(QWidget* ota = nullptr);
    void ornat(const Oquvchi& o, bool yoritilgan, bool tanlangan, const JadvalQatorKonteksti& k);
    const Oquvchi& oquvchi() const { return _o; }
    bool yoritilganmi() const { return _yoritilgan; }
    QatorTugmasi* tugma() const { return _tugma; }
    QColor fon() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();

    // Everything the row and its cells show besides their data.
    struct Korinish {
        bool yoritilgan = false, tanlangan = false, onlayn = true;
        QString sorov;
        bool ustida = false, tugmaUstida = false;
        bool operator==(const Korinish&) const = default;
    };

    Oquvchi _o;
    bool _yoritilgan = false;
    QList<qreal> _kataklar;
    Korinish _korinish;
    ChizmaKeshi* _kesh;
    Hover* _hover;
    Avatar* _avatar;
    Yozuv* _ism;
    Yozuv* _osti;
    TurPlitka* _plitka;
    Yozuv* _qadam;
    Yozuv* _mavzu;
    NavbatNuqtalari* _nuqtalar;
    Yozuv* _navbat;
    HolatChipi* _chip;
    Yozuv* _izoh;
    QatorTugmasi* _tugma;
};

// The table view: filter cards, then the table card with the search row, the column headers,
// the rows and its end; on wide screens the detail panel of the selected row beside it, kept
// in view while the list scrolls.
class JadvalKorinishi : public RoyxatKorinishAsosi {
    Q_OBJECT
public:
    explicit JadvalKorinishi(const RoyxatQismi& q, QWidget* ota = nullptr);
    void ornat(const RoyxatQismi& q) override;
    std::optional<QRect> qatorJoyi(int indeks) const override;

    int jadvalEni() const { return _T; }
    bool kengmi() const { return _keng; }
    JadvalQatori* qator(int indeks) const;
    TafsilotPaneli* panel() const { return _panel; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void olchamla();
    void panelniSur();

    RoyxatQismi _q;
    RoyxatHolati _h;
    int _T = 0;
    bool _keng = false;
    JadvalQatorKonteksti _k;
    QWidget* _ustun;
    Filtrlar* _filtrlar;
    QWidget* _karta;
    QidiruvQatori* _qidiruv;
    QWidget* _sarlavhalar;
    VirtualRoyxat* _qatorlar;
    RoyxatOxiri* _oxiri;
    QWidget* _panelJoyi;
    TafsilotPaneli* _panel;
};

}  // namespace zumrak
