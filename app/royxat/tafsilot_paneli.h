#pragma once

#include "app/royxat/korinish_qoidalari.h"
#include "app/royxat/oquvchi.h"
#include "app/royxat/royxat_sahifasi.h"

#include <QWidget>

#include <functional>

namespace zumrak {

class AsosiyTugma;
class Avatar;
class QoidaKartalari;
class Rasm;
class TurPlitka;
class Yozuv;

// Queue nodes: 46-pixel circles for the first 11 steps of the queue, then "+M", wrapping.
class NavbatTugunlari : public QWidget {
    Q_OBJECT
public:
    explicit NavbatTugunlari(QWidget* ota = nullptr);
    void ornat(const Oquvchi& o);
    const QList<NavbatTuguni>& tugunlar() const { return _t; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, heightForWidth(width())}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int en) const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int ustunlar(int en) const;
    QList<NavbatTuguni> _t;
};

// The detail panel of the selected row on wide screens (key "tafsilot"): who, today's step,
// the rules, the queue, why the row cannot start or where an interrupted exam resumes, and the
// row's button with its full label.
class TafsilotPaneli : public QWidget {
    Q_OBJECT
public:
    explicit TafsilotPaneli(QWidget* ota = nullptr);
    void ornat(const Oquvchi& o, const Qoidalar& q, bool onlayn, std::function<void()> och);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::optional<Oquvchi> _o;
    Qoidalar _q;
    bool _onlayn = true;

    Avatar* _avatar;
    Yozuv* _ism;
    Yozuv* _osti;
    TurPlitka* _plitka;
    Yozuv* _qadam;
    Yozuv* _mavzu;
    QoidaKartalari* _qoidalar;
    QWidget* _navbat;
    Yozuv* _navbatSoni;
    NavbatTugunlari* _tugunlar;
    QWidget* _sabab;
    Rasm* _sababRasmi;
    Yozuv* _sababSarlavha;
    Yozuv* _sababTafsil;
    QWidget* _davom;
    Yozuv* _davomMatni;
    AsosiyTugma* _tugma;
};

// A rounded box in one colour behind its children.
class RangliQuti : public QWidget {
    Q_OBJECT
public:
    RangliQuti(QColor fon, qreal radius, QWidget* ota = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor _fon;
    qreal _radius;
};

// A small round badge with an icon (the play badge of interrupted exams).
class BelgiNishoni : public QWidget {
    Q_OBJECT
public:
    BelgiNishoni(char32_t belgi, int olcham, QColor fon, QColor rang, QWidget* ota = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    char32_t _belgi;
    QColor _fon, _rang;
};

}  // namespace zumrak
