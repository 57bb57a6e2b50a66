#include "app/royxat/filtrlar.h"

#include "app/karkas/chizma_keshi.h"
#include "app/karkas/panjara.h"
#include "app/karkas/rasm.h"
#include "app/karkas/yozuv.h"
#include "app/royxat/korinish_qoidalari.h"
#include "app/royxat/royxat_uslubi.h"
#include "app/theme/tashqi_soya.h"

#include <QPainter>

#include <cmath>

namespace zumrak {

namespace u = royxatUslubi;

namespace {

// A card:  | 16 | picture box 50 | 14 | label / count | 16 |, 84 high.
constexpr int kartaBoyi = 84;
constexpr int filtrKartaRadiusi = 22;
constexpr int filtrKartaIch = 16;
constexpr int rasmQuti = 50;
constexpr int rasmOraligi = 14;
// A chip:  | 16 | label | 8 | badge | 6 |, 44 high, 8 apart.
constexpr int chipBoyi = 44;
constexpr int chipOraligi = 8;
constexpr int chipIchChap = 16;
constexpr int chipIchOng = 7;
constexpr int nishonBoyi = 26;
constexpr int nishonIchX = 8;

QString filtrRasmi(Filtr f) {
    switch (f) {
    case Filtr::hammasi: return QStringLiteral("assets/dizayn/img/guruh.png");
    case Filtr::tayyor: return QStringLiteral("assets/dizayn/img/exam-talab.png");
    case Filtr::uzilgan: return QStringLiteral("assets/dizayn/exam/davom.png");
    case Filtr::bugunEmas: break;
    }
    return QStringLiteral("assets/dizayn/img/kalendar.png");
}

qreal nishonEni(const QString& son) {
    return std::max<qreal>(nishonBoyi, qatorEni(son, u::chipSon) + 2 * nishonIchX);
}

}  // namespace

FiltrTugmasi::FiltrTugmasi(Filtr f, bool karta, std::function<void(Filtr)> tanla, QWidget* ota)
    : Bos(nullptr, [f, tanla = std::move(tanla)] { tanla(f); }, {}, ota), _f(f), _karta(karta) {
    setObjectName(QStringLiteral("filtr-") + wire(f));
    setAttribute(Qt::WA_TranslucentBackground);
    _soya = new TashqiSoya(this, karta ? ExSoya::karta : ExSoya::chip,
                           karta ? filtrKartaRadiusi : chipBoyi / 2.0);
    setYorliq(label(f) + QStringLiteral(" 0"));
    _kesh = new ChizmaKeshi(this);
}

void FiltrTugmasi::ornat(int son, bool faol) {
    if (son == _son && faol == _faol) return;
    _son = son;
    _faol = faol;
    setYorliq(label(_f) + QLatin1Char(' ') + QString::number(son));
    _soya->setSoyalar(faol ? ExSoya::faolFiltr : (_karta ? ExSoya::karta : ExSoya::chip));
    _kesh->tashla();
    updateGeometry();
    update();
}

QSize FiltrTugmasi::sizeHint() const {
    if (_karta) return {180, kartaBoyi};
    const qreal en = chipIchChap + qatorEni(label(_f), u::chipYorliq) + 8 +
                     nishonEni(QString::number(_son)) + chipIchOng;
    return {int(std::ceil(en)), chipBoyi};
}

void FiltrTugmasi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    _kesh->chiz(p, [this](QPainter& q) { chiz(q); });
}

void FiltrTugmasi::chiz(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_faol ? rang::asosiy : rang::oq);
    const QString son = QString::number(_son);
    if (_karta) {
        p.drawRoundedRect(QRectF(rect()), filtrKartaRadiusi, filtrKartaRadiusi);
        const QRectF quti(filtrKartaIch, (height() - rasmQuti) / 2.0, rasmQuti, rasmQuti);
        p.setBrush(_faol ? QColor(255, 255, 255, 40) : rang::sahifa);
        p.drawRoundedRect(quti, 16, 16);
        rasmChiz(p, quti.adjusted(7, 7, -7, -7), filtrRasmi(_f));
        const qreal x = quti.right() + rasmOraligi;
        const qreal en = width() - x - filtrKartaIch;
        const qreal L1 = u::filtrYorliq.qatorBalandligi(), L2 = u::filtrSon.qatorBalandligi();
        const qreal y = std::floor((height() - L1 - L2) / 2);
        const QColor yorliqRangi = _faol ? QColor(255, 255, 255, 210) : rang::matnIkkinchi;
        MatnUslubi yorliq = u::filtrYorliq;
        yorliq.rang.reset();
        qatorChiz(p, this, QPointF(x, y),
                  QFontMetricsF(yorliq.shrift()).elidedText(label(_f), Qt::ElideRight, en), yorliq,
                  yorliqRangi);
        qatorChiz(p, this, QPointF(x, y + L1), son, u::filtrSon, _faol ? rang::oq : rang::matn);
        return;
    }
    const qreal r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
    MatnUslubi yorliq = u::chipYorliq;
    yorliq.rang.reset();
    const qreal L = yorliq.qatorBalandligi();
    qatorChiz(p, this, QPointF(chipIchChap, std::floor((height() - L) / 2)), label(_f), yorliq,
              _faol ? rang::oq : rang::matnPill);
    const qreal ne = nishonEni(son);
    const QRectF nishon(width() - chipIchOng - ne, (height() - nishonBoyi) / 2.0, ne, nishonBoyi);
    p.setBrush(_faol ? QColor(255, 255, 255, 46) : rang::binafshaOch);
    p.drawRoundedRect(nishon, nishonBoyi / 2.0, nishonBoyi / 2.0);
    const qreal Ls = u::chipSon.qatorBalandligi();
    qatorChiz(p, this,
              QPointF(nishon.x() + (ne - qatorEni(son, u::chipSon)) / 2,
                      std::floor(nishon.y() + (nishonBoyi - Ls) / 2)),
              son, u::chipSon, _faol ? rang::oq : rang::asosiy);
}

Filtrlar::Filtrlar(bool kartalar, std::function<void(Filtr)> tanla, QWidget* ota)
    : QWidget(ota), _kartalar(kartalar) {
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    soyaniOtkaz(this);
    for (Filtr f : barchaFiltrlar) _t.append(new FiltrTugmasi(f, kartalar, tanla, this));
}

void Filtrlar::ornat(const RoyxatHolati& h) {
    for (FiltrTugmasi* t : _t) {
        const auto it = h.sonlar.find(t->filtr());
        t->ornat(it == h.sonlar.end() ? 0 : it->second, h.filtr == t->filtr());
    }
    // A chip's width follows its count.
    if (!_kartalar) {
        updateGeometry();
        joyla(width(), true);
    }
}

int Filtrlar::ustunlar() const { return filtrUstunlari(width()); }

QSize Filtrlar::sizeHint() const {
    const int en = _kartalar ? 4 * 180 + 3 * ustunOraligi : 600;
    return {en, heightForWidth(en)};
}

int Filtrlar::heightForWidth(int en) const { return joyla(en, false); }

void Filtrlar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla(width(), true);
}

int Filtrlar::joyla(int en, bool qoy) const {
    if (_kartalar) {
        const int n = filtrUstunlari(en);
        const qreal katak = katakEni(en, n);
        const int qatorlar = (int(_t.size()) + n - 1) / n;
        if (qoy) {
            for (int i = 0; i < _t.size(); ++i) {
                const auto [x0, x1] = Panjara::katak(i % n, katak);
                _t[i]->setGeometry(x0, (i / n) * (kartaBoyi + ustunOraligi), x1 - x0, kartaBoyi);
            }
        }
        return qatorlar * kartaBoyi + (qatorlar - 1) * ustunOraligi;
    }
    // Chips: lines as wide as fit, each line centred.
    QList<QList<int>> qatorlar{{}};
    int qatorEni = 0;
    for (int i = 0; i < _t.size(); ++i) {
        const int w = _t[i]->sizeHint().width();
        if (!qatorlar.last().isEmpty() && qatorEni + chipOraligi + w > en) {
            qatorlar.append(QList<int>{});
            qatorEni = 0;
        }
        qatorEni += (qatorlar.last().isEmpty() ? 0 : chipOraligi) + w;
        qatorlar.last().append(i);
    }
    if (qoy) {
        for (int q = 0; q < qatorlar.size(); ++q) {
            int jami = 0;
            for (int i : qatorlar[q]) jami += _t[i]->sizeHint().width();
            jami += chipOraligi * (int(qatorlar[q].size()) - 1);
            int x = std::max(0, (en - jami) / 2);
            for (int i : qatorlar[q]) {
                const int w = _t[i]->sizeHint().width();
                _t[i]->setGeometry(x, q * (chipBoyi + chipOraligi), w, chipBoyi);
                x += w + chipOraligi;
            }
        }
    }
    return int(qatorlar.size()) * chipBoyi + (int(qatorlar.size()) - 1) * chipOraligi;
}

}  // namespace zumrak
