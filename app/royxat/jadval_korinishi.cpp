#include "app/royxat/jadval_korinishi.h"

#include "app/core/ism.h"
#include "app/core/vazifa.h"
#include "app/karkas/avatar.h"
#include "app/karkas/chizma_keshi.h"
#include "app/karkas/hover.h"
#include "app/karkas/yozuv.h"
#include "app/royxat/filtrlar.h"
#include "app/royxat/qidiruv_maydoni.h"
#include "app/royxat/royxat_boshqaruv.h"
#include "app/royxat/royxat_bolaklari.h"
#include "app/royxat/royxat_uslubi.h"
#include "app/royxat/tafsilot_paneli.h"
#include "app/royxat/virtual_royxat.h"
#include "app/theme/tashqi_soya.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace zumrak {

namespace u = royxatUslubi;

namespace {

// Cells start 22 pixels in from the card's edges (A = T − 44).
constexpr int chetX = 22;
constexpr int avatar = 46;
constexpr int plitka = 40;
constexpr int ichOraliq = 12;  // between a cell's picture and its text
constexpr int sarlavhaBoyi = 38;

int panelBoyi(const QWidget* w) {
    return w->hasHeightForWidth() ? w->heightForWidth(tafsilotEni) : w->sizeHint().height();
}

// Two lines stacked and centred on the row's height: the top line at the returned y.
int ikkiQatorTepasi(int boy, int birinchi, int ikkinchi, int oraliq) {
    return (boy - birinchi - (ikkinchi > 0 ? oraliq + ikkinchi : 0)) / 2;
}

// The column headers at the cell positions.
class UstunSarlavhalari : public QWidget {
public:
    explicit UstunSarlavhalari(QWidget* ota = nullptr) : QWidget(ota) {
        setFixedHeight(sarlavhaBoyi);
    }
    void ornat(const QList<qreal>& kataklar) {
        const bool keng = kataklar.size() == 5;
        QStringList nomlar{QStringLiteral("O'quvchi"), QStringLiteral("Navbat")};
        if (keng) nomlar << QStringLiteral("Kutmoqda");
        nomlar << QStringLiteral("Holat");
        if (nomlar.size() != _y.size()) {
            qDeleteAll(_y);
            _y.clear();
            for (const QString& n : nomlar) {
                auto* y = birQatorliYozuv(u::ustunSarlavha, this);
                y->setMatn(n);
                y->show();
                _y.append(y);
            }
        }
        qreal x = chetX;
        const int boy = int(std::ceil(u::ustunSarlavha.qatorBalandligi()));
        for (int i = 0; i < _y.size(); ++i) {
            _y[i]->setGeometry(int(std::round(x)), (sarlavhaBoyi - boy) / 2,
                               int(kataklar[i]), boy);
            x += kataklar[i] + ustunOraligi;
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(chetX, height() - 1, width() - 2 * chetX, 1), rang::kulrangIz);
    }

private:
    QList<Yozuv*> _y;
};

}  // namespace

JadvalQatori::JadvalQatori(QWidget* ota) : Bos(nullptr, {}, {}, ota) {
    // The row paints every pixel of its rectangle, so nothing beneath it is painted again when it
    // changes.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _hover = new Hover(this);
    _avatar = new Avatar(QString(), avatar, {}, this);
    _ism = birQatorliYozuv(u::ism, this);
    _osti = birQatorliYozuv(u::osti, this);
    _plitka = new TurPlitka(plitka, this);
    _qadam = birQatorliYozuv(u::qadam, this);
    _mavzu = birQatorliYozuv(u::mavzu, this);
    _nuqtalar = new NavbatNuqtalari(this);
    _navbat = birQatorliYozuv(u::navbat, this);
    _chip = new HolatChipi(this);
    _izoh = birQatorliYozuv(u::izoh, this);
    _tugma = new QatorTugmasi(true, u::tugmaBalandligi, this);
    _kesh = new ChizmaKeshi(this);
}

QColor JadvalQatori::fon() const {
    if (_hover->ustida()) return _yoritilgan ? rang::binafshaXira : rang::qatorHover;
    return _yoritilgan ? rang::qatorYoritilgan : rang::oq;
}

void JadvalQatori::ornat(const Oquvchi& o, bool yoritilgan, bool tanlangan,
                         const JadvalQatorKonteksti& k) {
    setObjectName(QStringLiteral("qator-") + o.studentId);
    RoyxatBoshqaruv* b = k.boshqaruv;
    if (k.kengEkran)
        setAmal([b, o] { b->tanla(o); });
    else
        setAmal([b, o] { b->och(o); });
    _tugma->setAmal([b, o] { b->och(o); });

    const bool yangi = o != _o || k.kataklar != _kataklar;
    Korinish korinish = _korinish;
    korinish.yoritilgan = yoritilgan;
    korinish.tanlangan = tanlangan;
    korinish.onlayn = k.onlayn;
    korinish.sorov = k.sorov;
    if (yangi || korinish != _korinish) {
        _korinish = korinish;
        _kesh->tashla();
    }
    if (yoritilgan != _yoritilgan) {
        _yoritilgan = yoritilgan;
        update();
    }
    // The selected row's avatar carries a purple ring on wide screens.
    _avatar->setSoyalar(tanlangan ? ExSoya::css(QStringLiteral("0 0 0 3px #5801C0")) : Soyalar{});
    _ism->setAjratma(Yozuv::Ajratma::ismdan(ajratish(o.fullName, k.sorov)));
    const TugmaHolati h = tugmaHolati(o, k.onlayn);
    _tugma->ornat(h, tugmaHolati(o, k.onlayn, true).yorliq + QStringLiteral(": ") + o.fullName);
    if (!yangi) {
        joyla();
        return;
    }
    _o = o;
    _kataklar = k.kataklar;
    setAccessibleName(o.fullName);
    _avatar->setIsm(o.fullName);
    _ism->setMatn(o.fullName);
    _osti->setMatn(o.osti());
    _plitka->ornat(o);
    _qadam->setMatn(qadamMatni(o));
    _mavzu->setMatn(mavzuMatni(o));
    _nuqtalar->ornat(o);
    _navbat->setMatn(navbatMatni(o));
    _chip->ornat(o);
    _izoh->setMatn(o.note.value_or(QString()));
    _izoh->setUslub(u::izoh.rangBilan(izohRangi(o.code)));
    const bool kengJadval = _kataklar.size() == 5;
    _nuqtalar->setVisible(kengJadval && !o.queue.isEmpty());
    _navbat->setVisible(kengJadval);
    joyla();
}

void JadvalQatori::resizeEvent(QResizeEvent* e) {
    Bos::resizeEvent(e);
    joyla();
}

void JadvalQatori::joyla() {
    if (_kataklar.size() < 4) return;
    const int H = height();
    QList<int> x0;
    qreal x = chetX;
    for (qreal w : _kataklar) {
        x0 << int(std::round(x));
        x += w + ustunOraligi;
    }
    auto en = [&](int i) { return int(_kataklar[i]); };
    const bool keng = _kataklar.size() == 5;

    // Name: | avatar 46 | 12 | name / group |
    _avatar->move(x0[0], (H - avatar) / 2);
    {
        const int tx = x0[0] + avatar + ichOraliq, tw = std::max(0, en(0) - avatar - ichOraliq);
        const int b1 = yozuvBoyi(_ism), b2 = _osti->matn().isEmpty() ? 0 : yozuvBoyi(_osti);
        const int y = ikkiQatorTepasi(H, b1, b2, 2);
        _ism->setGeometry(tx, y, tw, b1);
        _osti->setGeometry(tx, y + b1 + 2, tw, b2);
        _osti->setVisible(b2 > 0);
    }
    // Step: | tile 40 | 12 | step / topic |
    _plitka->move(x0[1], (H - plitka) / 2);
    {
        const int tx = x0[1] + plitka + ichOraliq, tw = std::max(0, en(1) - plitka - ichOraliq);
        const int b1 = yozuvBoyi(_qadam), b2 = _mavzu->matn().isEmpty() ? 0 : yozuvBoyi(_mavzu);
        const int y = ikkiQatorTepasi(H, b1, b2, 1);
        _qadam->setGeometry(tx, y, tw, b1);
        _mavzu->setGeometry(tx, y + b1 + 1, tw, b2);
        _mavzu->setVisible(b2 > 0);
    }
    int i = 2;
    if (keng) {
        // Queue: dots over the count.
        const int b2 = yozuvBoyi(_navbat);
        const bool nuqta = _nuqtalar->isVisibleTo(this);
        const int b1 = nuqta ? _nuqtalar->sizeHint().height() : 0;
        const int y = ikkiQatorTepasi(H, b2, b1, 6) ;
        if (nuqta) {
            _nuqtalar->setGeometry(x0[2], y, std::min(en(2), _nuqtalar->sizeHint().width()), b1);
            _navbat->setGeometry(x0[2], y + b1 + 6, en(2), b2);
        } else {
            _navbat->setGeometry(x0[2], y, en(2), b2);
        }
        ++i;
    }
    // Status: the chip over the note.
    {
        const QSize c = _chip->sizeHint();
        const int b2 = _izoh->matn().isEmpty() ? 0 : yozuvBoyi(_izoh);
        const int y = ikkiQatorTepasi(H, c.height(), b2, 4);
        _chip->setGeometry(x0[i], y, std::min(c.width(), en(i)), c.height());
        _izoh->setGeometry(x0[i], y + c.height() + 4, en(i), b2);
        _izoh->setVisible(b2 > 0);
    }
    ++i;
    const QSize t = _tugma->sizeHint();
    const int tw = std::min(t.width(), en(i));
    _tugma->setGeometry(x0[i] + en(i) - tw, (H - t.height()) / 2, tw, t.height());
}

void JadvalQatori::paintEvent(QPaintEvent*) {
    // The pointer over the row or its button changes the look without new data.
    if (_hover->ustida() != _korinish.ustida || _tugma->ustidami() != _korinish.tugmaUstida) {
        _korinish.ustida = _hover->ustida();
        _korinish.tugmaUstida = _tugma->ustidami();
        _kesh->tashla();
    }
    QPainter p(this);
    _kesh->chiz(p, [this](QPainter& q) {
        q.fillRect(rect(), fon());
        q.fillRect(QRectF(chetX, 0, width() - 2 * chetX, 1), rang::ochirilganFon);
    });
}

JadvalKorinishi::JadvalKorinishi(const RoyxatQismi& q, QWidget* ota)
    : RoyxatKorinishAsosi(ota), _q(q) {
    setObjectName(QStringLiteral("jadval-korinishi"));
    soyaniOtkaz(this);
    auto* qator = new QHBoxLayout(this);
    qator->setContentsMargins(0, 0, 0, 0);
    qator->setSpacing(tafsilotOraligi);

    _ustun = new QWidget(this);
    soyaniOtkaz(_ustun);
    auto* ustun = new QVBoxLayout(_ustun);
    ustun->setContentsMargins(0, 0, 0, 0);
    ustun->setSpacing(u::bolimOraligi);
    RoyxatBoshqaruv* b = q.boshqaruv;
    _filtrlar = new Filtrlar(true, [b](Filtr f) { b->filtrTanla(f); }, _ustun);
    ustun->addWidget(_filtrlar);

    _karta = new OqQuti(u::jadvalRadiusi, ExSoya::karta, _ustun);
    _karta->setObjectName(QStringLiteral("jadval-karta"));
    auto* karta = new QVBoxLayout(_karta);
    karta->setContentsMargins(0, 18, 0, 10);
    karta->setSpacing(0);
    _qidiruv = new QidiruvQatori(q.qidiruv(MaydonTuri::oddiy), _karta);
    auto* qidiruvJoyi = new QVBoxLayout;
    qidiruvJoyi->setContentsMargins(18, 0, 18, 16);
    qidiruvJoyi->addWidget(_qidiruv);
    karta->addLayout(qidiruvJoyi);
    _sarlavhalar = new UstunSarlavhalari(_karta);
    karta->addWidget(_sarlavhalar);
    _qatorlar = new VirtualRoyxat(
        q.aylantirish, [](QWidget* ota) { return new JadvalQatori(ota); },
        [this](QWidget* w, int i) {
            const bool yor = yoritilganmi(_h, i, _keng);
            const bool tan = _keng && _h.tanlangan &&
                             _h.tanlangan->studentId == _h.oquvchilar.at(i).studentId;
            static_cast<JadvalQatori*>(w)->ornat(_h.oquvchilar.at(i), yor, tan, _k);
        },
        u::qatorBalandligi, 0, _karta);
    karta->addWidget(_qatorlar);
    _oxiri = new RoyxatOxiri(
        [b = q.boshqaruv] { yolgaQoy(b->keyinginiQaytaUrin(), "royxat: keyingi sahifa"); },
        QMargins(18, 10, 18, 8), _karta);
    karta->addWidget(_oxiri);
    ustun->addWidget(_karta);
    ustun->addStretch();
    qator->addWidget(_ustun, 1);

    _panelJoyi = new QWidget(this);
    soyaniOtkaz(_panelJoyi);
    _panelJoyi->setFixedWidth(tafsilotEni);
    _panel = new TafsilotPaneli(_panelJoyi);
    _panel->hide();
    qator->addWidget(_panelJoyi);
    if (q.aylantirish)
        connect(q.aylantirish->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &JadvalKorinishi::panelniSur);
    ornat(q);
}

JadvalQatori* JadvalKorinishi::qator(int indeks) const {
    return static_cast<JadvalQatori*>(_qatorlar->band(indeks));
}

void JadvalKorinishi::olchamla() {
    const auto* m = MaydonOlchamiManbai::topish(this);
    const int C = m ? m->olcham().en : width();
    _keng = zumrak::kengmi(_q.oynaEni);
    _T = zumrak::jadvalEni(C, _keng);
    _k.kataklar = jadvalKataklari(_T);
    static_cast<UstunSarlavhalari*>(_sarlavhalar)->ornat(_k.kataklar);
    _panelJoyi->setVisible(_keng);
}

std::optional<QRect> JadvalKorinishi::qatorJoyi(int indeks) const {
    if (indeks < 0 || indeks >= _qatorlar->soni()) return std::nullopt;
    const QRect r = _qatorlar->bandJoyi(indeks);
    return QRect(_qatorlar->mapTo(this, r.topLeft()), r.size());
}

void JadvalKorinishi::ornat(const RoyxatQismi& q) {
    const bool oldinKeng = _keng;
    const int oldinT = _T;
    _q = q;
    _h = *q.holat;
    olchamla();
    _k.sorov = _h.sorov;
    _k.onlayn = _h.aloqa == Aloqa::onlayn;
    _k.kengEkran = _keng;
    _k.boshqaruv = q.boshqaruv;
    _filtrlar->ornat(_h);
    _qidiruv->ornat(_h.natijaMatni());
    _qatorlar->setSoni(int(_h.oquvchilar.size()));
    _qatorlar->yangila();
    _oxiri->ornat(_h);

    const bool panel = _keng && _h.tanlangan.has_value();
    if (panel) {
        RoyxatBoshqaruv* b = q.boshqaruv;
        const Oquvchi o = *_h.tanlangan;
        _panel->ornat(o, _h.qoidalar, _k.onlayn, [b, o] { b->och(o); });
        _panelJoyi->setMinimumHeight(panelBoyi(_panel));
    } else {
        _panelJoyi->setMinimumHeight(0);
    }
    _panel->setVisible(panel);
    if (oldinKeng != _keng || oldinT != _T) updateGeometry();
    panelniSur();
}

void JadvalKorinishi::resizeEvent(QResizeEvent* e) {
    RoyxatKorinishAsosi::resizeEvent(e);
    const int T = _T;
    olchamla();
    if (T != _T) _qatorlar->yangila();
    panelniSur();
}

void JadvalKorinishi::panelniSur() {
    if (!_panel->isVisibleTo(this)) return;
    const int h = panelBoyi(_panel);
    const int s = _q.aylantirish ? _q.aylantirish->verticalScrollBar()->value() : 0;
    const int y = std::clamp(s - 4, 0, std::max(0, _panelJoyi->height() - h));
    _panel->setGeometry(0, y, tafsilotEni, h);
}

}  // namespace zumrak
