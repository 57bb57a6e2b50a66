#include "app/royxat/tafsilot_paneli.h"

#include "app/karkas/asosiy_tugma.h"
#include "app/karkas/avatar.h"
#include "app/karkas/belgi.h"
#include "app/karkas/rasm.h"
#include "app/karkas/yozuv.h"
#include "app/royxat/royxat_bolaklari.h"
#include "app/royxat/royxat_holati.h"
#include "app/royxat/royxat_uslubi.h"
#include "app/theme/tashqi_soya.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace zumrak {

namespace u = royxatUslubi;
using tokens::exMatn;

namespace {

constexpr int tugun = 46;
constexpr int tugunOraligi = 10;
// Room around the nodes for the first node's ring and the badges.
constexpr int tugunChet = 6;
constexpr int nishon = 20;
constexpr int panelIch = 24;

Yozuv* panelYozuvi(const MatnUslubi& u, QWidget* ota, int maxQator = 1,
             Qt::Alignment t = Qt::AlignLeft) {
    auto* y = new Yozuv(QString(), u, ota);
    y->setMaxQator(maxQator);
    y->setTekislash(t);
    return y;
}

}  // namespace

RangliQuti::RangliQuti(QColor fon, qreal radius, QWidget* ota)
    : QWidget(ota), _fon(std::move(fon)), _radius(radius) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void RangliQuti::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_fon);
    p.drawRoundedRect(QRectF(rect()), _radius, _radius);
}

BelgiNishoni::BelgiNishoni(char32_t belgi, int olcham, QColor fon, QColor rang, QWidget* ota)
    : QWidget(ota), _belgi(belgi), _fon(std::move(fon)), _rang(std::move(rang)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(olcham, olcham);
}

void BelgiNishoni::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_fon);
    p.drawEllipse(QRectF(rect()));
    const qreal b = width() * 0.62;
    belgiChiz(p, QRectF((width() - b) / 2, (height() - b) / 2, b, b), _belgi,
              {b, _rang, true, 700});
}

NavbatTugunlari::NavbatTugunlari(QWidget* ota) : QWidget(ota) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void NavbatTugunlari::ornat(const Oquvchi& o) {
    auto yangi = navbatTugunlari(o);
    if (yangi == _t) return;
    _t = std::move(yangi);
    QStringList nomlar;
    for (const auto& t : _t) nomlar << t.matn;
    setAccessibleName(nomlar.join(QStringLiteral(", ")));
    updateGeometry();
    update();
}

int NavbatTugunlari::ustunlar(int en) const {
    return std::max(1, (en - 2 * tugunChet + tugunOraligi) / (tugun + tugunOraligi));
}

QSize NavbatTugunlari::sizeHint() const { return {332, heightForWidth(332)}; }

int NavbatTugunlari::heightForWidth(int en) const {
    if (_t.isEmpty()) return 0;
    const int n = ustunlar(en);
    const int qatorlar = (int(_t.size()) + n - 1) / n;
    return qatorlar * tugun + (qatorlar - 1) * tugunOraligi + 2 * tugunChet;
}

void NavbatTugunlari::paintEvent(QPaintEvent*) {
    const MatnUslubi raqam = exMatn(800, 16, 1.1, {.raqam = true});
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = ustunlar(width());
    for (int i = 0; i < _t.size(); ++i) {
        const NavbatTuguni& t = _t[i];
        const QRectF d(tugunChet + (i % n) * (tugun + tugunOraligi),
                       tugunChet + (i / n) * (tugun + tugunOraligi), tugun, tugun);
        p.setPen(Qt::NoPen);
        if (t.birinchi) {
            // "0 0 0 3px #FFFFFF, 0 0 0 6px #EF7D06": orange outside, white inside.
            p.setBrush(rang::toqsariq);
            p.drawEllipse(d.adjusted(-6, -6, 6, 6));
            p.setBrush(rang::oq);
            p.drawEllipse(d.adjusted(-3, -3, 3, 3));
        }
        QColor fon = rang::moslikFon, matn = rang::moslikMatn;
        if (!t.raqamli) {
            fon = rang::ochirilganFon;
            matn = rang::matnIkkinchi;
        } else if (t.yiqilgan) {
            fon = rang::qizilTugun;
            matn = rang::qizilTugunMatn;
        }
        p.setBrush(fon);
        p.drawEllipse(d);
        const qreal en = qatorEni(t.matn, raqam);
        qatorChiz(p, this,
                  QPointF(d.x() + (tugun - en) / 2,
                          std::floor(d.y() + (tugun - raqam.qatorBalandligi()) / 2)),
                  t.matn, raqam, matn);
        if (!t.raqamli) continue;
        const QRectF b(d.right() - nishon + 4, d.bottom() - nishon + 4, nishon, nishon);
        p.setBrush(rang::oq);
        p.drawEllipse(b.adjusted(-2, -2, 2, 2));
        p.setBrush(t.yiqilgan ? rang::qizil : rang::toqsariq);
        p.drawEllipse(b);
        const qreal bo = 14;
        belgiChiz(p, QRectF(b.center().x() - bo / 2, b.center().y() - bo / 2, bo, bo),
                  t.yiqilgan ? belgi::undov : belgi::navbat, {bo, rang::oq, true, 700});
    }
}

TafsilotPaneli::TafsilotPaneli(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("tafsilot"));
    setAttribute(Qt::WA_TranslucentBackground);
    new TashqiSoya(this, ExSoya::karta, u::jadvalRadiusi);
    auto* ustun = new QVBoxLayout(this);
    ustun->setContentsMargins(panelIch, 28, panelIch, panelIch);
    ustun->setSpacing(0);

    _avatar = new Avatar(QString(), 84, ExSoya::css(QStringLiteral("0 0 0 5px #EEE6FD")), this);
    ustun->addWidget(_avatar, 0, Qt::AlignHCenter);
    ustun->addSpacing(14);
    _ism = panelYozuvi(exMatn(800, 22, 1.25, {.em = -0.01, .rang = rang::matn}), this, 2,
                 Qt::AlignHCenter);
    ustun->addWidget(_ism);
    _osti = panelYozuvi(u::osti, this, 1, Qt::AlignHCenter);
    ustun->addWidget(_osti);
    ustun->addSpacing(18);

    // "Bugun navbatda": | 16 | tile 60 | 14 | step / topic | 16 |
    auto* bugun = new RangliQuti(rang::sahifa, 20, this);
    auto* bugunUstun = new QVBoxLayout(bugun);
    bugunUstun->setContentsMargins(16, 14, 16, 16);
    bugunUstun->setSpacing(10);
    bugunUstun->addWidget(new Yozuv(QStringLiteral("Bugun navbatda"), u::ustunSarlavha, bugun));
    auto* bugunQator = new QHBoxLayout;
    bugunQator->setSpacing(14);
    _plitka = new TurPlitka(60, bugun);
    bugunQator->addWidget(_plitka);
    auto* qadamUstun = new QVBoxLayout;
    qadamUstun->setSpacing(2);
    qadamUstun->addStretch();
    _qadam = panelYozuvi(u::katta, bugun);
    _mavzu = panelYozuvi(u::oddiyMatn, bugun);
    qadamUstun->addWidget(_qadam);
    qadamUstun->addWidget(_mavzu);
    qadamUstun->addStretch();
    bugunQator->addLayout(qadamUstun, 1);
    bugunUstun->addLayout(bugunQator);
    ustun->addWidget(bugun);
    ustun->addSpacing(12);

    _qoidalar = new QoidaKartalari(false, this);
    ustun->addWidget(_qoidalar);

    _navbat = new QWidget(this);
    auto* navbatUstun = new QVBoxLayout(_navbat);
    navbatUstun->setContentsMargins(0, 18, 0, 0);
    navbatUstun->setSpacing(4);
    auto* navbatSarlavha = new QHBoxLayout;
    navbatSarlavha->addWidget(new Yozuv(QStringLiteral("Exam kutmoqda"), u::qalinMatn, _navbat), 1);
    _navbatSoni = panelYozuvi(exMatn(800, 14, 1.35, {.rang = rang::toqsariqMatn}), _navbat);
    navbatSarlavha->addWidget(_navbatSoni);
    navbatUstun->addLayout(navbatSarlavha);
    _tugunlar = new NavbatTugunlari(_navbat);
    navbatUstun->addWidget(_tugunlar);
    ustun->addWidget(_navbat);

    // Why not: | 14 | picture 40 | 12 | title / detail | 14 |, on red.
    _sabab = new RangliQuti(rang::qizilOch, 18, this);
    _sabab->setObjectName(QStringLiteral("sabab"));
    auto* sababQator = new QHBoxLayout(_sabab);
    sababQator->setContentsMargins(14, 12, 14, 12);
    sababQator->setSpacing(12);
    _sababRasmi = new Rasm(QString(), 40, 40, RasmSigishi::ichida, Qt::AlignCenter, _sabab);
    sababQator->addWidget(_sababRasmi, 0, Qt::AlignVCenter);
    auto* sababUstun = new QVBoxLayout;
    sababUstun->setSpacing(2);
    _sababSarlavha = panelYozuvi(exMatn(800, 15, 1.3, {.rang = rang::qizilMatn}), _sabab, 2);
    _sababTafsil = panelYozuvi(exMatn(600, 13, 1.35, {.rang = rang::qizilTuq}), _sabab, 2);
    sababUstun->addWidget(_sababSarlavha);
    sababUstun->addWidget(_sababTafsil);
    sababQator->addLayout(sababUstun, 1);
    // One gap serves both boxes below: a row has a reason or resume data, never both.
    ustun->addSpacing(16);
    ustun->addWidget(_sabab);

    // Where an interrupted exam goes on: | 14 | play badge 32 | 12 | title / line | 14 |
    _davom = new RangliQuti(rang::binafshaOch, 18, this);
    _davom->setObjectName(QStringLiteral("davom"));
    auto* davomQator = new QHBoxLayout(_davom);
    davomQator->setContentsMargins(14, 12, 14, 12);
    davomQator->setSpacing(12);
    davomQator->addWidget(new BelgiNishoni(belgi::davom, 32, rang::asosiy, rang::oq, _davom), 0,
                          Qt::AlignVCenter);
    auto* davomUstun = new QVBoxLayout;
    davomUstun->setSpacing(2);
    davomUstun->addWidget(new Yozuv(QStringLiteral("Exam uzilib qolgan"),
                                    exMatn(800, 15, 1.3, {.rang = rang::asosiy}), _davom));
    _davomMatni = panelYozuvi(exMatn(600, 13, 1.35, {.rang = rang::matnIkkinchi}), _davom, 2);
    davomUstun->addWidget(_davomMatni);
    davomQator->addLayout(davomUstun, 1);
    ustun->addWidget(_davom);

    ustun->addSpacing(20);
    _tugma = new AsosiyTugma(QString(), 0, {}, true, nullptr, uslub::asosiyTugma, this);
    _tugma->setObjectName(QStringLiteral("tafsilot-tugma"));
    ustun->addWidget(_tugma);
}

void TafsilotPaneli::ornat(const Oquvchi& o, const Qoidalar& q, bool onlayn,
                           std::function<void()> och) {
    _tugma->setAmal(std::move(och));
    if (_o && *_o == o && _q == q && _onlayn == onlayn) return;
    _o = o;
    _q = q;
    _onlayn = onlayn;
    setAccessibleName(o.fullName);
    _avatar->setIsm(o.fullName);
    _ism->setMatn(o.fullName);
    _osti->setMatn(o.osti());
    _osti->setVisible(!o.osti().isEmpty());
    _plitka->ornat(o);
    _qadam->setMatn(qadamMatni(o));
    _mavzu->setMatn(mavzuMatni(o));
    _mavzu->setVisible(!mavzuMatni(o).isEmpty());
    _qoidalar->ornat(savollarSoni(o), q);

    _navbat->setVisible(!o.queue.isEmpty());
    _navbatSoni->setMatn(QString::number(o.queue.size()) + QStringLiteral(" ta"));
    _tugunlar->ornat(o);

    const auto s = sabab(o);
    _sabab->setVisible(s.has_value());
    if (s) {
        _sababRasmi->setYol(s->rasm);
        _sababSarlavha->setMatn(s->sarlavha);
        _sababTafsil->setMatn(s->tafsil);
    }
    const bool davom = o.code == TesterKodi::uzilgan && o.resume;
    _davom->setVisible(davom);
    if (davom) {
        _davomMatni->setMatn(QString::number(o.resume->answered) + QStringLiteral(" / ") +
                             QString::number(o.resume->total) + QStringLiteral(" · ") +
                             QString::number(o.resume->fromQuestion) +
                             QStringLiteral("-savoldan davom etadi"));
    }

    const TugmaHolati h = tugmaHolati(o, onlayn, true);
    _tugma->setYorliq(h.yorliq);
    _tugma->setBelgi(h.belgi);
    _tugma->setYoqilgan(h.yoqilgan);
    updateGeometry();
}

void TafsilotPaneli::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rang::oq);
    p.drawRoundedRect(QRectF(rect()), u::jadvalRadiusi, u::jadvalRadiusi);
}

}  // namespace zumrak
