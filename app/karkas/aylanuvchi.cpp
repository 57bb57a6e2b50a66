#include "app/karkas/aylanuvchi.h"

#include "app/karkas/animatsiya.h"

#include <QPainter>

#include <cmath>

namespace zumrak {
namespace {

// The turn for t seconds: once every 0.8 s.
qreal turn(double soniya) {
    const double davr = olcham::aylanishMs / 1000.0;
    return std::fmod(soniya, davr) / davr;
}

}  // namespace

Aylanuvchi::Aylanuvchi(int olcham, QColor rang, QColor fon, QWidget* ota)
    : QWidget(ota), _olcham(olcham), _rang(std::move(rang)), _fon(std::move(fon)) {
    setFixedSize(_olcham, _olcham);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _takror = new Takrorlovchi(this);
}

qreal Aylanuvchi::burilish() const { return turn(_takror->soniya()); }

void Aylanuvchi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    AylanuvchiChizuvchi{_rang, _fon, burilish()}.chiz(p, QRectF(rect()));
}

ExamAylanuvchi::ExamAylanuvchi(int olcham, qreal qalinlik, QColor rang, QColor fon, QWidget* ota)
    : QWidget(ota), _olcham(olcham), _qalinlik(qalinlik), _rang(std::move(rang)),
      _fon(std::move(fon)) {
    setFixedSize(_olcham, _olcham);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _takror = new Takrorlovchi(this);
}

qreal ExamAylanuvchi::burilish() const { return turn(_takror->soniya()); }

void ExamAylanuvchi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    AylanaChizuvchi{_qalinlik, burilish(), _rang, _fon}.chiz(p, QRectF(rect()));
}

}  // namespace zumrak
