#pragma once

#include "app/karkas/bos.h"
#include "app/royxat/royxat_qismi.h"

#include <QList>

namespace zumrak {

class Avatar;
class Filtrlar;
class HolatChipi;
class Hover;
class QatorTugmasi;
class QidiruvMaydoni;
class RoyxatOxiri;
class SuzuvchiIkonka;
class VirtualRoyxat;
class Yozuv;

// A result of the search view (key "qator-" + studentId): who, the step, the status with its
// note, and the row button as an icon; a click opens the student.
class NatijaQatori : public Bos {
    Q_OBJECT
public:
    explicit NatijaQatori(QWidget* ota = nullptr);
    void ornat(const Oquvchi& o, bool yoritilgan, const QString& sorov, bool onlayn,
               RoyxatBoshqaruv* b);
    const Oquvchi& oquvchi() const { return _o; }
    bool yoritilganmi() const { return _yoritilgan; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();

    Oquvchi _o;
    bool _yoritilgan = false;
    Hover* _hover;
    Avatar* _avatar;
    Yozuv* _ism;
    Yozuv* _qadam;
    HolatChipi* _chip;
    Yozuv* _izoh;
    QatorTugmasi* _tugma;
};

// An interrupted exam on the idle search view (key "davom-" + studentId), with its button
// "Davom ettirish".
class DavomQatori : public QWidget {
    Q_OBJECT
public:
    explicit DavomQatori(QWidget* ota = nullptr);
    void ornat(const Oquvchi& o, bool onlayn, RoyxatBoshqaruv* b);
    QatorTugmasi* tugma() const { return _tugma; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();

    Oquvchi _o;
    Avatar* _avatar;
    QWidget* _nishon;
    Yozuv* _ism;
    Yozuv* _matn;
    QatorTugmasi* _tugma;
};

// The search view, at most 780 pixels wide and centred: idle, a floating icon, "Kim examga
// kiradi?", the large search field, the filter chips, interrupted exams and the keyboard hint;
// while searching or filtering, the field, the chips and the results.
class QidiruvKorinishi : public RoyxatKorinishAsosi {
    Q_OBJECT
public:
    static constexpr int enKopi = 780;

    explicit QidiruvKorinishi(const RoyxatQismi& q, QWidget* ota = nullptr);
    void ornat(const RoyxatQismi& q) override;
    std::optional<QRect> qatorJoyi(int indeks) const override;
    NatijaQatori* qator(int indeks) const;
    bool natijalardami() const { return _natijaRejimi; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int tepaOraliq() const;

    RoyxatQismi _q;
    RoyxatHolati _h;
    bool _natijaRejimi = false;
    QWidget* _ustun;
    QWidget* _tepa;
    SuzuvchiIkonka* _ikonka;
    Yozuv* _sarlavha;
    QidiruvMaydoni* _maydon;
    Filtrlar* _chiplar;
    QWidget* _bosh;
    QList<DavomQatori*> _davomlar;
    QWidget* _natijalar;
    Yozuv* _natijaMatni;
    VirtualRoyxat* _qatorlar;
    RoyxatOxiri* _oxiri;
};

}  // namespace zumrak
