#include "app/royxat/royxat_bolaklari.h"

#include "app/karkas/aylanuvchi.h"
#include "app/karkas/belgi.h"
#include "app/karkas/hover.h"
#include "app/karkas/rasm.h"
#include "app/karkas/yozuv.h"
#include "app/royxat/qadam_turi.h"
#include "app/royxat/qidiruv_maydoni.h"
#include "app/royxat/royxat_uslubi.h"
#include "app/royxat/tafsilot_paneli.h"
#include "app/theme/rang.h"
#include "app/theme/tashqi_soya.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace zumrak {

namespace u = royxatUslubi;
using tokens::exMatn;

namespace {

const MatnUslubi& chipMatni(bool ixcham) { return ixcham ? u::chipIxcham : u::chipOddiy; }

constexpr int nuqta = 9;
constexpr int nuqtaOraligi = 4;

// Rule cards:  | ich | icon | 8 | value / caption | ich |, ich above and below.
constexpr int qoidaIch = 14;
constexpr int qoidaBelgi = 22;
constexpr int qoidaRadius = 18;

}  // namespace

QColor qoraytirilgan(const QColor& c) {
    return QColor::fromRgbF(float(c.redF() * u::hoverYorqinligi),
                            float(c.greenF() * u::hoverYorqinligi),
                            float(c.blueF() * u::hoverYorqinligi), c.alphaF());
}

HolatChipi::HolatChipi(QWidget* ota) : QWidget(ota) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HolatChipi::ornat(const Oquvchi& o) {
    const ChipUslubi yangi = chipUslubi(o);
    if (o.text == _matn && yangi == _uslub) return;
    _matn = o.text;
    _uslub = yangi;
    setAccessibleName(_matn);
    updateGeometry();
    update();
}

QSize HolatChipi::sizeHint() const {
    return {int(std::ceil(qatorEni(_matn, chipMatni(_uslub.ixcham)))) + 2 * u::chipIchX,
            u::chipBalandligi};
}

void HolatChipi::paintEvent(QPaintEvent*) {
    const MatnUslubi& m = chipMatni(_uslub.ixcham);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_uslub.fon);
    const qreal r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
    const qreal L = m.qatorBalandligi();
    qatorChiz(p, this, QPointF(u::chipIchX, std::floor((height() - L) / 2)), _matn, m,
              _uslub.matn);
}

QatorTugmasi::QatorTugmasi(bool yorliqli, int olcham, QWidget* ota)
    : Bos(nullptr, {}, {}, ota), _yorliqli(yorliqli), _olcham(olcham) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _hover = new Hover(this);
}

void QatorTugmasi::ornat(const TugmaHolati& h, const QString& toliq) {
    setYorliq(toliq);
    if (h == _h) return;
    _h = h;
    updateGeometry();
    update();
}

bool QatorTugmasi::ustidami() const { return _hover->ustida(); }

void QatorTugmasi::setShaffoflik(qreal s) {
    if (s == _shaffoflik) return;
    _shaffoflik = s;
    update();
}

QSize QatorTugmasi::sizeHint() const {
    if (!_yorliqli) return {_olcham, _olcham};
    const qreal en = u::tugmaBelgisi + 6 + qatorEni(_h.yorliq, u::tugma);
    return {int(std::ceil(en)) + 2 * u::tugmaIchX, _olcham};
}

void QatorTugmasi::paintEvent(QPaintEvent*) {
    QColor fon = _h.yoqilgan ? rang::asosiy : rang::ochirilganFon;
    if (_h.yoqilgan && _hover->ustida()) fon = qoraytirilgan(fon);
    const QColor oldi = _h.yoqilgan ? rang::oq : rang::ochirilganMatn;
    QPainter p(this);
    p.setOpacity(_shaffoflik);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fon);
    const qreal radius = _yorliqli ? u::tugmaRadiusi : _olcham * 0.32;
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    const BelgiUslubi b{_yorliqli ? qreal(u::tugmaBelgisi) : _olcham * 0.5, oldi, true, 700};
    if (!_yorliqli) {
        const QRectF q((width() - b.olcham) / 2, (height() - b.olcham) / 2, b.olcham, b.olcham);
        belgiChiz(p, q, _h.belgi, b);
        return;
    }
    // The label first and the icon after it, as in the primary button.
    const qreal matnEni = qatorEni(_h.yorliq, u::tugma);
    const qreal x = (width() - matnEni - 6 - b.olcham) / 2;
    const qreal L = u::tugma.qatorBalandligi();
    qatorChiz(p, this, QPointF(x, std::floor((height() - L) / 2)), _h.yorliq, u::tugma, oldi);
    belgiChiz(p, QRectF(x + matnEni + 6, (height() - b.olcham) / 2, b.olcham, b.olcham), _h.belgi,
              b);
}

TurPlitka::TurPlitka(int olcham, QWidget* ota) : QWidget(ota), _olcham(olcham) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(olcham, olcham);
}

void TurPlitka::ornat(const Oquvchi& o) {
    const QString yangi = zumrak::rasm(o.step ? std::optional(o.step->type) : std::nullopt);
    if (yangi == _rasm) return;
    _rasm = yangi;
    update();
}

void TurPlitka::setShaffoflik(qreal s) {
    if (s == _shaffoflik) return;
    _shaffoflik = s;
    update();
}

void TurPlitka::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(_shaffoflik);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rang::binafshaOch);
    const qreal r = _olcham * 0.3;
    p.drawRoundedRect(QRectF(rect()), r, r);
    const qreal ich = _olcham * 0.16;
    rasmChiz(p, QRectF(rect()).adjusted(ich, ich, -ich, -ich), _rasm);
}

NavbatNuqtalari::NavbatNuqtalari(QWidget* ota) : QWidget(ota) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void NavbatNuqtalari::ornat(const Oquvchi& o) {
    auto yangi = navbatNuqtalari(o);
    if (yangi == _n) return;
    _n = std::move(yangi);
    QStringList raqamlar;
    for (const auto& n : _n) raqamlar << QString::number(n.raqam);
    setAccessibleName(raqamlar.join(QStringLiteral(", ")));
    updateGeometry();
    update();
}

QSize NavbatNuqtalari::sizeHint() const {
    const int n = int(_n.size());
    return {n > 0 ? n * nuqta + (n - 1) * nuqtaOraligi : 0, nuqta};
}

void NavbatNuqtalari::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < _n.size(); ++i) {
        p.setBrush(_n[i].yiqilgan ? rang::qizil : rang::toqsariq);
        p.drawEllipse(QRectF(i * (nuqta + nuqtaOraligi), (height() - nuqta) / 2.0, nuqta, nuqta));
    }
}

QoidaKartalari::QoidaKartalari(bool katta, QWidget* ota) : QWidget(ota), _katta(katta) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void QoidaKartalari::ornat(int savollar, const Qoidalar& q) {
    auto yangi = qoidaKartalari(savollar, q);
    if (yangi == _k) return;
    _k = std::move(yangi);
    QStringList nomlar;
    for (const auto& k : _k) nomlar << k.qiymat + QLatin1Char(' ') + k.izoh;
    setAccessibleName(nomlar.join(QStringLiteral(" · ")));
    update();
}

QSize QoidaKartalari::sizeHint() const {
    const MatnUslubi& q = _katta ? u::qoidaQiymatKatta : u::qoidaQiymat;
    const qreal boy = qoidaBelgi + 8 + q.qatorBalandligi() + u::qoidaIzoh.qatorBalandligi();
    return {3 * 120 + 2 * 10, int(std::ceil(boy)) + 2 * qoidaIch};
}

void QoidaKartalari::paintEvent(QPaintEvent*) {
    const MatnUslubi& qiymat = _katta ? u::qoidaQiymatKatta : u::qoidaQiymat;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int oraliq = 10;
    const qreal en = (width() - 2 * oraliq) / 3.0;
    for (int i = 0; i < _k.size(); ++i) {
        const QoidaKartasi& k = _k[i];
        const QRectF quti(std::round(i * (en + oraliq)), 0, std::round(en), height());
        p.setPen(Qt::NoPen);
        QColor fon = k.rang;
        fon.setAlphaF(0.08f);
        p.setBrush(fon);
        p.drawRoundedRect(quti, qoidaRadius, qoidaRadius);
        const qreal x = quti.x() + qoidaIch;
        belgiChiz(p, QRectF(x, qoidaIch, qoidaBelgi, qoidaBelgi), k.belgi,
                  {qoidaBelgi, k.rang, true, 700});
        const qreal y = qoidaIch + qoidaBelgi + 8;
        const qreal matnEni = quti.width() - 2 * qoidaIch;
        const QFontMetricsF o(qiymat.shrift());
        qatorChiz(p, this, QPointF(x, y), o.elidedText(k.qiymat, Qt::ElideRight, matnEni), qiymat,
                  k.rang);
        const QFontMetricsF oi(u::qoidaIzoh.shrift());
        qatorChiz(p, this, QPointF(x, y + qiymat.qatorBalandligi()),
                  oi.elidedText(k.izoh, Qt::ElideRight, matnEni), u::qoidaIzoh,
                  rang::matnIkkinchi);
    }
}

Topilmadi::Topilmadi(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("topilmadi"));
    auto* joy = new QVBoxLayout(this);
    joy->setContentsMargins(18, 36, 18, 40);
    joy->setSpacing(6);
    auto* sarlavha = new Yozuv(QStringLiteral("Topilmadi"), u::bolimSarlavha, this);
    sarlavha->setTekislash(Qt::AlignHCenter);
    _sorov = new Yozuv(QString(), u::oddiyMatn, this);
    _sorov->setTekislash(Qt::AlignHCenter);
    _sorov->setMaxQator(2);
    joy->addWidget(sarlavha);
    joy->addWidget(_sorov);
}

void Topilmadi::ornat(const QString& sorov) {
    _sorov->setMatn(QStringLiteral("«") + sorov + QStringLiteral("»"));
    _sorov->setVisible(!sorov.trimmed().isEmpty());
}

Yuklanmoqda::Yuklanmoqda(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("yuklanmoqda"));
    setAccessibleName(QStringLiteral("Yuklanmoqda"));
    auto* joy = new QVBoxLayout(this);
    joy->setContentsMargins(0, 36, 0, 40);
    joy->addWidget(new Aylanuvchi(32, rang::asosiy, rang::binafshaIz, this), 0, Qt::AlignCenter);
}

KeyingiXatosi::KeyingiXatosi(std::function<void()> qaytaUrin, QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("keyingi-xato"));
    setAttribute(Qt::WA_TranslucentBackground);
    // | 16 | badge 40 | 14 | title / line | 14 | retry | 16 |, 14 above and below.
    auto* q = new QHBoxLayout(this);
    q->setContentsMargins(16, 14, 16, 14);
    q->setSpacing(14);
    q->addWidget(new BelgiNishoni(belgi::undov, 40, rang::qizil, rang::oq, this), 0,
                 Qt::AlignVCenter);
    auto* ustun = new QVBoxLayout;
    ustun->setSpacing(2);
    auto* sarlavha = new Yozuv(QStringLiteral("Qolgan o'quvchilar yuklanmadi"),
                               exMatn(800, 15, 1.3, {.rang = rang::qizilTuq}), this);
    sarlavha->setMaxQator(2);
    auto* matn = new Yozuv(QStringLiteral("Server javob bermadi · yuqoridagilar joyida"),
                           exMatn(600, 13, 1.35, {.rang = rang::qizilMatn}), this);
    matn->setMaxQator(2);
    ustun->addWidget(sarlavha);
    ustun->addWidget(matn);
    q->addLayout(ustun, 1);
    _tugma = new QatorTugmasi(true, u::tugmaBalandligi, this);
    _tugma->setObjectName(QStringLiteral("keyingi-qayta"));
    _tugma->ornat({belgi::qayta, true, QStringLiteral("Qayta urinish")},
                  QStringLiteral("Qayta urinish"));
    _tugma->setAmal(std::move(qaytaUrin));
    q->addWidget(_tugma, 0, Qt::AlignVCenter);
}

void KeyingiXatosi::ornat(bool urinmoqda) {
    if (urinmoqda == bool(_aylanuvchi)) return;
    // While the page is asked again a spinner stands where the button was.
    if (urinmoqda) {
        _aylanuvchi = new Aylanuvchi(28, rang::qizilMatn, rang::qizilTugun, this);
        static_cast<QHBoxLayout*>(layout())->insertWidget(layout()->indexOf(_tugma),
                                                          _aylanuvchi, 0, Qt::AlignVCenter);
        _tugma->hide();
    } else {
        delete _aylanuvchi;
        _aylanuvchi = nullptr;
        _tugma->show();
    }
}

void KeyingiXatosi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rang::qizilOch);
    p.drawRoundedRect(QRectF(rect()), 20, 20);
}

RoyxatOxiri::RoyxatOxiri(std::function<void()> qaytaUrin, QMargins chet, QWidget* ota)
    : QWidget(ota) {
    soyaniOtkaz(this);
    auto* joy = new QVBoxLayout(this);
    joy->setContentsMargins(0, 0, 0, 0);
    _topilmadi = new Topilmadi(this);
    joy->addWidget(_topilmadi);
    _topilmadi->hide();
    _xatoJoyi = new QWidget(this);
    auto* xato = new QVBoxLayout(_xatoJoyi);
    xato->setContentsMargins(chet);
    _xato = new KeyingiXatosi(std::move(qaytaUrin), _xatoJoyi);
    xato->addWidget(_xato);
    joy->addWidget(_xatoJoyi);
    _xatoJoyi->hide();
    hide();
}

void RoyxatOxiri::ornat(const RoyxatHolati& h) {
    const bool bosh = h.oquvchilar.isEmpty();
    const bool xato = h.keyingiXato;
    const bool topilmadi = bosh && h.yuklangan && !xato;
    const bool kutish = bosh && !h.yuklangan;
    _topilmadi->ornat(h.sorov);
    _topilmadi->setVisible(topilmadi);
    _xato->ornat(h.keyingiYuklanmoqda);
    _xatoJoyi->setVisible(xato);
    // The spinner exists only while it turns, so nothing animates once the list is in.
    if (kutish && !_yuklanmoqda) {
        _yuklanmoqda = new Yuklanmoqda(this);
        layout()->addWidget(_yuklanmoqda);
    } else if (!kutish && _yuklanmoqda) {
        delete _yuklanmoqda;
        _yuklanmoqda = nullptr;
    }
    setVisible(topilmadi || kutish || xato);
}

QidiruvQatori::QidiruvQatori(QidiruvMaydoni* maydon, QWidget* ota)
    : QWidget(ota), _maydon(maydon) {
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    soyaniOtkaz(this);
    _maydon->setParent(this);
    _maydon->setTuri(MaydonTuri::oddiy);
    _maydon->setSoya(false);
    _maydon->show();
    _natija = new Yozuv(QString(), u::natija, this);
    _natija->setObjectName(QStringLiteral("natija-matni"));
    _natija->setMaxQator(1);
}

void QidiruvQatori::ornat(const QString& natija) {
    if (natija == _natija->matn()) return;
    const bool oldin = yonmaYonmi();
    _natija->setMatn(natija);
    if (oldin != yonmaYonmi()) updateGeometry();
    joyla();
}

bool QidiruvQatori::yonmaYonmi() const {
    return qidiruvYonmaYon(width(), _natija->sizeHint().width());
}

QSize QidiruvQatori::sizeHint() const { return {600, heightForWidth(600)}; }

int QidiruvQatori::heightForWidth(int en) const {
    const int maydon = maydonBalandligi(_maydon->turi());
    if (qidiruvYonmaYon(en, _natija->sizeHint().width())) return maydon;
    return maydon + 10 + _natija->sizeHint().height();
}

void QidiruvQatori::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla();
}

void QidiruvQatori::joyla() {
    const int boy = maydonBalandligi(_maydon->turi());
    const QSize n = _natija->sizeHint();
    if (yonmaYonmi()) {
        const int en = width() - 14 - n.width();
        _maydon->setGeometry(0, 0, en, boy);
        _natija->setGeometry(en + 14, (boy - n.height()) / 2, n.width(), n.height());
    } else {
        _maydon->setGeometry(0, 0, width(), boy);
        _natija->setGeometry(0, boy + 10, width(), n.height());
    }
}

OqQuti::OqQuti(qreal radius, const Soyalar& soya, QWidget* ota) : QWidget(ota), _radius(radius) {
    setAttribute(Qt::WA_TranslucentBackground);
    new TashqiSoya(this, soya, radius);
}

void OqQuti::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rang::oq);
    p.drawRoundedRect(QRectF(rect()), _radius, _radius);
}

}  // namespace zumrak
