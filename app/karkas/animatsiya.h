#pragma once

#include "app/core/vaqt_manbai.h"
#include "app/theme/olcham.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zumrak {

// The animation drivers. Each is attached to the widget it animates, runs on the process-wide time
// source (so tests step it on virtual time), calls its callback and repaints the widget on every
// frame, and stops while the widget is hidden: an idle screen costs nothing.

// A repeating animation: on every frame, the seconds since the widget was first shown (a real
// number that grows without end; hidden time counts, frames do not). A slow, large animation
// may ask for fewer frames than the default 60 a second to cost less.
//
//   _takror = new Takrorlovchi(this);   // paintEvent reads _takror->soniya()
class Takrorlovchi : public QObject {
    Q_OBJECT
public:
    explicit Takrorlovchi(QWidget* egasi, std::function<void(double)> harKadr = {},
                          int kadrMs = olcham::kadrMs);

    double soniya() const { return _soniya; }
    bool ishlayaptimi() const { return _taymer.faol(); }
    // The callback asks for the repaint itself, of just the part that moved; the driver then
    // repaints nothing of its own accord.
    void setOziYangilaydi(bool ha) { _oziYangilaydi = ha; }

protected:
    bool eventFilter(QObject* obyekt, QEvent* e) override;

private:
    void yurgiz();
    void kadr();

    QPointer<QWidget> _egasi;
    std::function<void(double)> _harKadr;
    std::optional<qint64> _boshi;
    double _soniya = 0;
    int _kadrMs;
    bool _oziYangilaydi = false;
    Taymer _taymer;
};

// A one-shot animation: from 0 to 1 over `davomiylikMs`, starting when the widget is first shown;
// the callback gets the value on every frame and 1 at the end, then it stops.
//
//   _pop = new BirMartalik(this, 500);  // paintEvent: egri::popQiymati(_pop->qiymat())
class BirMartalik : public QObject {
    Q_OBJECT
public:
    BirMartalik(QWidget* egasi, int davomiylikMs, std::function<void(double)> harKadr = {});

    double qiymat() const { return _qiymat; }
    bool tugadimi() const { return _qiymat >= 1; }
    bool ishlayaptimi() const { return _taymer.faol(); }
    // Starts again from 0 (now, when the widget is shown; else when it is next shown).
    void qaytaBoshla();

protected:
    bool eventFilter(QObject* obyekt, QEvent* e) override;

private:
    void yurgiz();
    void kadr();

    QPointer<QWidget> _egasi;
    int _davomiylikMs;
    std::function<void(double)> _harKadr;
    std::optional<qint64> _boshi;
    double _qiymat = 0;
    Taymer _taymer;
};

}  // namespace zumrak
