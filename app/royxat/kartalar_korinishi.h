#pragma once

#include "app/karkas/bos.h"
#include "app/royxat/royxat_qismi.h"

namespace zumrak {

class Avatar;
class Filtrlar;
class HolatChipi;
class Hover;
class QatorTugmasi;
class QidiruvQatori;
class RoyxatOxiri;
class TurPlitka;
class VirtualRoyxat;
class Yozuv;

// One student card (key "karta-" + studentId): who, today's step in a grey box, the status
// and the note or queue; a click anywhere opens the student.
class OquvchiKartasi : public Bos {
    Q_OBJECT
public:
    static constexpr int boyi = 216;

    explicit OquvchiKartasi(QWidget* ota = nullptr);
    void ornat(const Oquvchi& o, bool yoritilgan, const QString& sorov, bool onlayn,
               RoyxatBoshqaruv* b);
    const Oquvchi& oquvchi() const { return _o; }
    bool yoritilganmi() const { return _yoritilgan; }
    qreal shaffoflik() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();
    QRect qadamQutisi() const;

    Oquvchi _o;
    bool _yoritilgan = false;
    Hover* _hover;
    Avatar* _avatar;
    Yozuv* _ism;
    Yozuv* _osti;
    QatorTugmasi* _tugma;
    TurPlitka* _plitka;
    Yozuv* _qadam;
    Yozuv* _mavzu;
    HolatChipi* _chip;
    Yozuv* _izoh;
};

// The cards view: filter cards, a white card with the search row, and the grid of students.
class KartalarKorinishi : public RoyxatKorinishAsosi {
    Q_OBJECT
public:
    explicit KartalarKorinishi(const RoyxatQismi& q, QWidget* ota = nullptr);
    void ornat(const RoyxatQismi& q) override;
    std::optional<QRect> qatorJoyi(int indeks) const override;
    OquvchiKartasi* karta(int indeks) const;
    int ustunlar() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    RoyxatQismi _q;
    RoyxatHolati _h;
    Filtrlar* _filtrlar;
    QidiruvQatori* _qidiruv;
    VirtualRoyxat* _kartalar;
    RoyxatOxiri* _oxiri;
};

}  // namespace zumrak
