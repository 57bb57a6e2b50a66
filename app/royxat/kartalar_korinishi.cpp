#include "app/royxat/kartalar_korinishi.h"

#include "app/core/ism.h"
#include "app/core/vazifa.h"
#include "app/karkas/avatar.h"
#include "app/karkas/hover.h"
#include "app/karkas/yozuv.h"
#include "app/royxat/filtrlar.h"
#include "app/royxat/korinish_qoidalari.h"
#include "app/royxat/royxat_boshqaruv.h"
#include "app/royxat/royxat_bolaklari.h"
#include "app/royxat/royxat_uslubi.h"
#include "app/royxat/virtual_royxat.h"
#include "app/theme/tashqi_soya.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace zumrak {

namespace u = royxatUslubi;

namespace {

//  18 | avatar 56 · name / group · button 40 | 14 | step box 70 | 14 | chip · note | 18
constexpr int ich = 18;
constexpr int kartaAvatari = 56;
constexpr int tugma = 40;
constexpr int oraliq = 14;
constexpr int qutiBoyi = 70;
constexpr int qutiIch = 12;
constexpr int kartaPlitkasi = 46;
constexpr qreal kartaYopiqShaffoflik = 0.62;

// The white card behind the search row.
class QidiruvKartasi : public QWidget {
public:
    explicit QidiruvKartasi(QWidget* ota) : QWidget(ota) {
        setAttribute(Qt::WA_TranslucentBackground);
        new TashqiSoya(this, ExSoya::karta, u::kartaRadiusi);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(rang::oq);
        p.drawRoundedRect(QRectF(rect()), u::kartaRadiusi, u::kartaRadiusi);
    }
};

}  // namespace

OquvchiKartasi::OquvchiKartasi(QWidget* ota) : Bos(nullptr, {}, {}, ota) {
    setAttribute(Qt::WA_TranslucentBackground);
    new TashqiSoya(this, ExSoya::karta, u::kartaRadiusi);
    _hover = new Hover(this);
    _avatar = new Avatar(QString(), kartaAvatari, {}, this);
    _ism = birQatorliYozuv(u::kartaIsm, this);
    _osti = birQatorliYozuv(u::osti, this);
    _tugma = new QatorTugmasi(false, tugma, this);
    _plitka = new TurPlitka(kartaPlitkasi, this);
    _qadam = birQatorliYozuv(u::qadam, this);
    _mavzu = birQatorliYozuv(u::mavzu, this);
    _chip = new HolatChipi(this);
    _izoh = birQatorliYozuv(u::izoh, this);
    _izoh->setTekislash(Qt::AlignRight);
}

qreal OquvchiKartasi::shaffoflik() const { return _o.canStart ? 1.0 : kartaYopiqShaffoflik; }

void OquvchiKartasi::ornat(const Oquvchi& o, bool yoritilgan, const QString& sorov, bool onlayn,
                           RoyxatBoshqaruv* b) {
    setObjectName(QStringLiteral("karta-") + o.studentId);
    setAmal([b, o] { b->och(o); });
    _tugma->setAmal([b, o] { b->och(o); });
    if (yoritilgan != _yoritilgan) {
        _yoritilgan = yoritilgan;
        update();
    }
    _ism->setAjratma(Yozuv::Ajratma::ismdan(ajratish(o.fullName, sorov)));
    _tugma->ornat(tugmaHolati(o, onlayn),
                  tugmaHolati(o, onlayn, true).yorliq + QStringLiteral(": ") + o.fullName);
    if (o == _o) return;
    _o = o;
    setAccessibleName(o.fullName);
    _avatar->setIsm(o.fullName);
    _ism->setMatn(o.fullName);
    _osti->setMatn(o.osti());
    _plitka->ornat(o);
    _qadam->setMatn(qadamMatni(o));
    _mavzu->setMatn(mavzuMatni(o));
    _chip->ornat(o);
    if (o.note) {
        _izoh->setMatn(*o.note);
        _izoh->setUslub(u::izoh.rangBilan(izohRangi(o.code)));
    } else {
        _izoh->setMatn(navbatMatni(o));
        _izoh->setUslub(u::navbat);
    }
    const qreal s = shaffoflik();
    _avatar->setShaffoflik(s);
    _ism->setShaffoflik(s);
    _osti->setShaffoflik(s);
    _tugma->setShaffoflik(s);
    _plitka->setShaffoflik(s);
    _qadam->setShaffoflik(s);
    _mavzu->setShaffoflik(s);
    joyla();
    update();
}

QRect OquvchiKartasi::qadamQutisi() const {
    return {ich, ich + kartaAvatari + oraliq, width() - 2 * ich, qutiBoyi};
}

void OquvchiKartasi::resizeEvent(QResizeEvent* e) {
    Bos::resizeEvent(e);
    joyla();
}

void OquvchiKartasi::joyla() {
    const int w = width();
    _avatar->move(ich, ich);
    _tugma->setGeometry(w - ich - tugma, ich + (kartaAvatari - tugma) / 2, tugma, tugma);
    {
        const int x = ich + kartaAvatari + 12, en = std::max(0, w - ich - tugma - 12 - x);
        const int b1 = yozuvBoyi(_ism), b2 = _osti->matn().isEmpty() ? 0 : yozuvBoyi(_osti);
        const int y = ich + (kartaAvatari - b1 - (b2 ? b2 + 2 : 0)) / 2;
        _ism->setGeometry(x, y, en, b1);
        _osti->setGeometry(x, y + b1 + 2, en, b2);
        _osti->setVisible(b2 > 0);
    }
    const QRect q = qadamQutisi();
    _plitka->move(q.x() + qutiIch, q.y() + (qutiBoyi - kartaPlitkasi) / 2);
    {
        const int x = q.x() + qutiIch + kartaPlitkasi + 12;
        const int en = std::max(0, q.right() - qutiIch - x);
        const int b1 = yozuvBoyi(_qadam), b2 = _mavzu->matn().isEmpty() ? 0 : yozuvBoyi(_mavzu);
        const int y = q.y() + (qutiBoyi - b1 - (b2 ? b2 + 1 : 0)) / 2;
        _qadam->setGeometry(x, y, en, b1);
        _mavzu->setGeometry(x, y + b1 + 1, en, b2);
        _mavzu->setVisible(b2 > 0);
    }
    const int pastY = q.bottom() + 1 + oraliq;
    const QSize c = _chip->sizeHint();
    const int chipEn = std::min(c.width(), w - 2 * ich);
    _chip->setGeometry(ich, pastY, chipEn, c.height());
    const int b = yozuvBoyi(_izoh);
    const int izohX = ich + chipEn + 10;
    _izoh->setGeometry(izohX, pastY + (c.height() - b) / 2, std::max(0, w - ich - izohX), b);
}

void OquvchiKartasi::paintEvent(QPaintEvent*) {
    QColor fon = _yoritilgan ? rang::qatorYoritilgan : rang::oq;
    if (_hover->ustida()) fon = _yoritilgan ? rang::binafshaXira : rang::qatorHover;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fon);
    p.drawRoundedRect(QRectF(rect()), u::kartaRadiusi, u::kartaRadiusi);
    p.setOpacity(shaffoflik());
    p.setBrush(rang::sahifa);
    p.drawRoundedRect(QRectF(qadamQutisi()), 18, 18);
}

KartalarKorinishi::KartalarKorinishi(const RoyxatQismi& q, QWidget* ota)
    : RoyxatKorinishAsosi(ota), _q(q) {
    setObjectName(QStringLiteral("kartalar-korinishi"));
    soyaniOtkaz(this);
    auto* ustun = new QVBoxLayout(this);
    ustun->setContentsMargins(0, 0, 0, 0);
    ustun->setSpacing(u::bolimOraligi);
    RoyxatBoshqaruv* b = q.boshqaruv;
    _filtrlar = new Filtrlar(true, [b](Filtr f) { b->filtrTanla(f); }, this);
    ustun->addWidget(_filtrlar);
    auto* karta = new QidiruvKartasi(this);
    auto* kartaJoyi = new QVBoxLayout(karta);
    kartaJoyi->setContentsMargins(18, 18, 18, 18);
    _qidiruv = new QidiruvQatori(q.qidiruv(MaydonTuri::oddiy), karta);
    kartaJoyi->addWidget(_qidiruv);
    ustun->addWidget(karta);
    _kartalar = new VirtualRoyxat(
        q.aylantirish, [](QWidget* ota) { return new OquvchiKartasi(ota); },
        [this](QWidget* w, int i) {
            static_cast<OquvchiKartasi*>(w)->ornat(_h.oquvchilar.at(i),
                                                   yoritilganmi(_h, i, kengmi(_q.oynaEni)),
                                                   _h.sorov, _h.aloqa == Aloqa::onlayn,
                                                   _q.boshqaruv);
        },
        OquvchiKartasi::boyi, ustunOraligi, this);
    ustun->addWidget(_kartalar);
    _oxiri = new RoyxatOxiri(
        [b = q.boshqaruv] { yolgaQoy(b->keyinginiQaytaUrin(), "royxat: keyingi sahifa"); },
        QMargins(), this);
    ustun->addWidget(_oxiri);
    ustun->addStretch();
    ornat(q);
}

OquvchiKartasi* KartalarKorinishi::karta(int indeks) const {
    return static_cast<OquvchiKartasi*>(_kartalar->band(indeks));
}

int KartalarKorinishi::ustunlar() const { return _kartalar->ustunlar(); }

std::optional<QRect> KartalarKorinishi::qatorJoyi(int indeks) const {
    if (indeks < 0 || indeks >= _kartalar->soni()) return std::nullopt;
    const QRect r = _kartalar->bandJoyi(indeks);
    return QRect(_kartalar->mapTo(this, r.topLeft()), r.size());
}

void KartalarKorinishi::ornat(const RoyxatQismi& q) {
    _q = q;
    _h = *q.holat;
    _filtrlar->ornat(_h);
    _qidiruv->ornat(_h.natijaMatni());
    _kartalar->setSoni(int(_h.oquvchilar.size()));
    _kartalar->yangila();
    _oxiri->ornat(_h);
}

void KartalarKorinishi::resizeEvent(QResizeEvent* e) {
    RoyxatKorinishAsosi::resizeEvent(e);
    _kartalar->setUstunlar(kartaUstunlari(width()));
}

}  // namespace zumrak
