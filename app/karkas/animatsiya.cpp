#include "app/karkas/animatsiya.h"

#include "app/theme/olcham.h"

#include <QEvent>

#include <algorithm>

namespace zumrak {
namespace {

qint64 hozirMs() { return VaqtManbai::joriy().monotonMs(); }

}  // namespace

Takrorlovchi::Takrorlovchi(QWidget* egasi, std::function<void(double)> harKadr, int kadrMs)
    : QObject(egasi), _egasi(egasi), _harKadr(std::move(harKadr)),
      _kadrMs(std::max(1, kadrMs)) {
    egasi->installEventFilter(this);
    if (egasi->isVisible())
        yurgiz();
}

bool Takrorlovchi::eventFilter(QObject* obyekt, QEvent* e) {
    if (obyekt == _egasi) {
        if (e->type() == QEvent::Show)
            yurgiz();
        else if (e->type() == QEvent::Hide)
            _taymer.bekor();
    }
    return false;
}

void Takrorlovchi::yurgiz() {
    if (_taymer.faol())
        return;
    if (!_boshi)
        _boshi = hozirMs();
    kadr();
    _taymer = harSafar(_kadrMs, [this] { kadr(); });
}

void Takrorlovchi::kadr() {
    if (!_egasi || !_egasi->isVisible()) {
        _taymer.bekor();
        return;
    }
    _soniya = double(hozirMs() - *_boshi) / 1000.0;
    if (_harKadr)
        _harKadr(_soniya);
    if (!_oziYangilaydi || !_harKadr)
        _egasi->update();
}

BirMartalik::BirMartalik(QWidget* egasi, int davomiylikMs, std::function<void(double)> harKadr)
    : QObject(egasi), _egasi(egasi), _davomiylikMs(davomiylikMs), _harKadr(std::move(harKadr)) {
    egasi->installEventFilter(this);
    if (egasi->isVisible())
        yurgiz();
}

bool BirMartalik::eventFilter(QObject* obyekt, QEvent* e) {
    if (obyekt == _egasi) {
        if (e->type() == QEvent::Show)
            yurgiz();
        else if (e->type() == QEvent::Hide)
            _taymer.bekor();
    }
    return false;
}

void BirMartalik::qaytaBoshla() {
    _taymer.bekor();
    _boshi.reset();
    _qiymat = 0;
    if (_egasi && _egasi->isVisible())
        yurgiz();
    else if (_egasi)
        _egasi->update();
}

void BirMartalik::yurgiz() {
    if (_taymer.faol() || tugadimi())
        return;
    if (!_boshi)
        _boshi = hozirMs();
    kadr();
    if (!tugadimi())
        _taymer = harSafar(olcham::kadrMs, [this] { kadr(); });
}

void BirMartalik::kadr() {
    if (!_egasi || !_egasi->isVisible()) {
        _taymer.bekor();
        return;
    }
    const qint64 otdi = hozirMs() - *_boshi;
    _qiymat = _davomiylikMs <= 0 ? 1.0 : std::clamp(double(otdi) / _davomiylikMs, 0.0, 1.0);
    if (tugadimi())
        _taymer.bekor();
    if (_harKadr)
        _harKadr(_qiymat);
    _egasi->update();
}

}  // namespace zumrak
