#include "app/karkas/panjara.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zumrak {
namespace {

// Round half up, as the design's layout rounds.
int yaxlit(qreal v) { return int(std::floor(v + 0.5)); }

int bandBalandligi(QLayoutItem* b, int en) {
    if (b->isEmpty())
        return 0;
    return b->hasHeightForWidth() ? b->heightForWidth(en) : b->sizeHint().height();
}

}  // namespace

Panjara::Panjara(int ustunlar, qreal katakEni, QWidget* ota)
    : QLayout(ota), _ustunlar(std::max(1, ustunlar)), _katakEni(katakEni) {
    setContentsMargins(0, 0, 0, 0);
}

Panjara::~Panjara() {
    while (QLayoutItem* b = takeAt(0))
        delete b;
}

std::pair<int, int> Panjara::katak(int i, qreal katakEni, qreal oraliq) {
    const qreal f = katakEni + oraliq;
    return {yaxlit(i * f), yaxlit(i * f + katakEni)};
}

void Panjara::setUstunlar(int n) {
    _ustunlar = std::max(1, n);
    invalidate();
}

void Panjara::setKatakEni(qreal en) {
    _katakEni = en;
    invalidate();
}

qreal Panjara::katakEniUchun(int en) const {
    if (_katakEni > 0)
        return _katakEni;
    return std::max<qreal>(0, (en - (_ustunlar - 1) * qreal(olcham::panjaraOraligi)) / _ustunlar);
}

void Panjara::addItem(QLayoutItem* item) {
    _bandlar.append(item);
    invalidate();
}

QLayoutItem* Panjara::takeAt(int i) {
    if (i < 0 || i >= _bandlar.size())
        return nullptr;
    QLayoutItem* b = _bandlar.takeAt(i);
    invalidate();
    return b;
}

int Panjara::joyla(const QRect& r, bool qoy) const {
    const qreal w = katakEniUchun(r.width());
    int y = r.y();
    for (int bosh = 0; bosh < _bandlar.size(); bosh += _ustunlar) {
        const int oxir = std::min<int>(int(_bandlar.size()), bosh + _ustunlar);
        int boy = 0;
        for (int i = bosh; i < oxir; ++i) {
            const auto [chap, ong] = katak(i - bosh, w);
            boy = std::max(boy, bandBalandligi(_bandlar[i], ong - chap));
        }
        if (qoy) {
            for (int i = bosh; i < oxir; ++i) {
                const auto [chap, ong] = katak(i - bosh, w);
                _bandlar[i]->setGeometry(QRect(r.x() + chap, y, ong - chap, boy));
            }
        }
        y += boy + (oxir < _bandlar.size() ? olcham::panjaraOraligi : 0);
    }
    return y - r.y();
}

int Panjara::heightForWidth(int en) const { return joyla(QRect(0, 0, en, 0), false); }

QSize Panjara::sizeHint() const {
    int eng = 0;
    for (QLayoutItem* b : _bandlar)
        eng = std::max(eng, b->sizeHint().width());
    const qreal w = _katakEni > 0 ? _katakEni : eng;
    const int en = katak(_ustunlar - 1, w).second;
    return {en, heightForWidth(en)};
}

QSize Panjara::minimumSize() const {
    if (_katakEni > 0)
        return sizeHint();
    return {0, 0};
}

void Panjara::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    joyla(r, true);
}

GridQator::GridQator(QList<qreal> enlar, QWidget* ota) : QLayout(ota), _enlar(std::move(enlar)) {
    setContentsMargins(0, 0, 0, 0);
}

GridQator::~GridQator() {
    while (QLayoutItem* b = takeAt(0))
        delete b;
}

void GridQator::setEnlar(const QList<qreal>& enlar) {
    _enlar = enlar;
    invalidate();
}

void GridQator::addItem(QLayoutItem* item) {
    _bandlar.append(item);
    invalidate();
}

QLayoutItem* GridQator::takeAt(int i) {
    if (i < 0 || i >= _bandlar.size())
        return nullptr;
    QLayoutItem* b = _bandlar.takeAt(i);
    invalidate();
    return b;
}

QSize GridQator::sizeHint() const {
    qreal x = 0;
    int boy = 0;
    for (int i = 0; i < _bandlar.size(); ++i) {
        if (i > 0)
            x += olcham::panjaraOraligi;
        const int chap = yaxlit(x), ong = yaxlit(x + en(i));
        boy = std::max(boy, bandBalandligi(_bandlar[i], ong - chap));
        x += en(i);
    }
    return {yaxlit(x), boy};
}

void GridQator::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    qreal x = 0;
    for (int i = 0; i < _bandlar.size(); ++i) {
        if (i > 0)
            x += olcham::panjaraOraligi;
        const int chap = yaxlit(x), ong = yaxlit(x + en(i));
        _bandlar[i]->setGeometry(QRect(r.x() + chap, r.y(), ong - chap, r.height()));
        x += en(i);
    }
}

}  // namespace zumrak
