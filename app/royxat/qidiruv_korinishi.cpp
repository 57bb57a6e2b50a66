#include "app/royxat/qidiruv_korinishi.h"

#include "app/core/ism.h"
#include "app/core/vazifa.h"
#include "app/karkas/avatar.h"
#include "app/karkas/hover.h"
#include "app/karkas/suzuvchi_ikonka.h"
#include "app/karkas/yozuv.h"
#include "app/royxat/filtrlar.h"
#include "app/theme/belgi_kodlari.h"
#include "app/royxat/korinish_qoidalari.h"
#include "app/royxat/qidiruv_maydoni.h"
#include "app/royxat/royxat_boshqaruv.h"
#include "app/royxat/royxat_bolaklari.h"
#include "app/royxat/royxat_uslubi.h"
#include "app/royxat/tafsilot_paneli.h"
#include "app/royxat/virtual_royxat.h"
#include "app/theme/tashqi_soya.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace zumrak {

namespace u = royxatUslubi;
using tokens::exMatn;

namespace {

constexpr qreal yopiqShaffoflik = 0.62;

// Key caps "↑" "↓" "tanlash", "Enter" "ochish".
class KlaviaturaKorsatmasi : public QWidget {
public:
    explicit KlaviaturaKorsatmasi(QWidget* ota) : QWidget(ota) {
        setAccessibleName(QStringLiteral("↑ ↓ tanlash, Enter ochish"));
        setFixedHeight(qalpoqBoyi + 2);
    }
    QSize sizeHint() const override { return {int(std::ceil(jamiEn())), qalpoqBoyi + 2}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        qreal x = (width() - jamiEn()) / 2;
        for (const auto& [matn, qalpoq] : bolaklar()) {
            const qreal en = bolakEni(matn, qalpoq);
            if (qalpoq) {
                const QRectF q(x, 0, en, qalpoqBoyi);
                p.setPen(Qt::NoPen);
                p.setBrush(rang::kulrangIz);  // "0 2px 0 #E6E2EF"
                p.drawRoundedRect(q.translated(0, 2), 8, 8);
                p.setBrush(rang::oq);
                p.drawRoundedRect(q, 8, 8);
                qatorChiz(p, this,
                          QPointF(x + (en - qatorEni(matn, qalpoqMatni)) / 2,
                                  std::floor((qalpoqBoyi - qalpoqMatni.qatorBalandligi()) / 2)),
                          matn, qalpoqMatni, rang::matnPill);
            } else {
                qatorChiz(p, this,
                          QPointF(x, std::floor((qalpoqBoyi - soz.qatorBalandligi()) / 2)), matn,
                          soz, rang::matnIkkinchi);
            }
            x += en + 8;
        }
    }

private:
    static constexpr int qalpoqBoyi = 30;
    inline static const MatnUslubi qalpoqMatni = exMatn(800, 13, 1.2);
    inline static const MatnUslubi soz = exMatn(600, 13, 1.2);

    static QList<std::pair<QString, bool>> bolaklar() {
        return {{QStringLiteral("↑"), true}, {QStringLiteral("↓"), true},
                {QStringLiteral("tanlash"), false}, {QStringLiteral("Enter"), true},
                {QStringLiteral("ochish"), false}};
    }
    static qreal bolakEni(const QString& m, bool qalpoq) {
        return qalpoq ? std::max<qreal>(qalpoqBoyi, qatorEni(m, qalpoqMatni) + 20)
                      : qatorEni(m, soz) + 14;
    }
    static qreal jamiEn() {
        qreal en = 0;
        for (const auto& [m, q] : bolaklar()) en += bolakEni(m, q) + 8;
        return en - 8;
    }
};

}  // namespace

NatijaQatori::NatijaQatori(QWidget* ota) : Bos(nullptr, {}, {}, ota) {
    setAttribute(Qt::WA_TranslucentBackground);
    _hover = new Hover(this);
    _avatar = new Avatar(QString(), 50, {}, this);
    _ism = birQatorliYozuv(u::ism, this);
    _qadam = birQatorliYozuv(u::mavzu, this);
    _chip = new HolatChipi(this);
    _izoh = birQatorliYozuv(u::izoh, this);
    _izoh->setTekislash(Qt::AlignRight);
    _tugma = new QatorTugmasi(false, 44, this);
}

void NatijaQatori::ornat(const Oquvchi& o, bool yoritilgan, const QString& sorov, bool onlayn,
                         RoyxatBoshqaruv* b) {
    setObjectName(QStringLiteral("qator-") + o.studentId);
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
    _qadam->setMatn(o.step ? QString::number(o.step->number) + QStringLiteral("-qadam · ") +
                                 o.step->topic
                           : QStringLiteral("— · "));
    _chip->ornat(o);
    _izoh->setMatn(o.note.value_or(QString()));
    _izoh->setUslub(u::izoh.rangBilan(izohRangi(o.code)));
    const qreal s = o.canStart ? 1.0 : yopiqShaffoflik;
    _avatar->setShaffoflik(s);
    _ism->setShaffoflik(s);
    _qadam->setShaffoflik(s);
    joyla();
}

void NatijaQatori::resizeEvent(QResizeEvent* e) {
    Bos::resizeEvent(e);
    joyla();
}

void NatijaQatori::joyla() {
    // | 18 | avatar 50 | 14 | name / step | 14 | chip / note | 14 | button 44 | 18 |
    const int w = width(), H = height();
    _avatar->move(18, (H - 50) / 2);
    _tugma->setGeometry(w - 18 - 44, (H - 44) / 2, 44, 44);
    const QSize c = _chip->sizeHint();
    const int b2 = _izoh->matn().isEmpty() ? 0 : yozuvBoyi(_izoh);
    const int ongEn = std::min(std::max(c.width(), b2 ? _izoh->sizeHint().width() : 0), w / 3);
    const int ongX = w - 18 - 44 - 14 - ongEn;
    const int cy = (H - c.height() - (b2 ? b2 + 4 : 0)) / 2;
    const int chipEn = std::min(c.width(), ongEn);
    _chip->setGeometry(ongX + ongEn - chipEn, cy, chipEn, c.height());
    _izoh->setGeometry(ongX, cy + c.height() + 4, ongEn, b2);
    _izoh->setVisible(b2 > 0);
    const int x = 18 + 50 + 14, en = std::max(0, ongX - 14 - x);
    const int b0 = yozuvBoyi(_ism), b1 = yozuvBoyi(_qadam);
    const int y = (H - b0 - b1 - 2) / 2;
    _ism->setGeometry(x, y, en, b0);
    _qadam->setGeometry(x, y + b0 + 2, en, b1);
}

void NatijaQatori::paintEvent(QPaintEvent*) {
    if (!_yoritilgan && !_hover->ustida()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rang::qatorYoritilgan);
    p.drawRoundedRect(QRectF(rect()).adjusted(8, 2, -8, -2), 18, 18);
}

DavomQatori::DavomQatori(QWidget* ota) : QWidget(ota) {
    setAttribute(Qt::WA_TranslucentBackground);
    new TashqiSoya(this, ExSoya::chip, 22);
    _avatar = new Avatar(QString(), 56, {}, this);
    // The play badge sits on the avatar's lower right.
    _nishon = new BelgiNishoni(belgi::davom, 22, rang::asosiy, rang::oq, _avatar);
    _nishon->move(56 - 22, 56 - 22);
    _ism = birQatorliYozuv(exMatn(700, 16, 1.3, {.rang = rang::matn}), this);
    _matn = birQatorliYozuv(exMatn(600, 13, 1.35, {.rang = rang::matnIkkinchi}), this);
    _tugma = new QatorTugmasi(true, 44, this);
    setFixedHeight(84);
}

QSize DavomQatori::sizeHint() const { return {600, 84}; }

void DavomQatori::ornat(const Oquvchi& o, bool, RoyxatBoshqaruv* b) {
    setObjectName(QStringLiteral("davom-") + o.studentId);
    _tugma->setAmal([b, o] { b->och(o); });
    _tugma->ornat({belgi::davom, true, QStringLiteral("Davom ettirish")},
                  QStringLiteral("Davom ettirish: ") + o.fullName);
    if (o == _o) return;
    _o = o;
    setAccessibleName(o.fullName);
    _avatar->setIsm(o.fullName);
    _ism->setMatn(o.fullName);
    const QString qadam = o.step ? QString::number(o.step->number) : QStringLiteral("—");
    const int savol = o.resume && o.resume->fromQuestion > 0 ? o.resume->fromQuestion : 1;
    _matn->setMatn(QStringLiteral("Uzilgan exam · ") + qadam + QStringLiteral("-qadam · ") +
                   QString::number(savol) + QStringLiteral("-savoldan"));
    joyla();
    update();
}

void DavomQatori::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla();
}

void DavomQatori::joyla() {
    const int w = width(), H = height();
    _avatar->move(14, (H - 56) / 2);
    const QSize t = _tugma->sizeHint();
    _tugma->setGeometry(w - 14 - t.width(), (H - t.height()) / 2, t.width(), t.height());
    const int x = 14 + 56 + 14, en = std::max(0, w - 14 - t.width() - 14 - x);
    const int b0 = yozuvBoyi(_ism), b1 = yozuvBoyi(_matn);
    const int y = (H - b0 - b1 - 2) / 2;
    _ism->setGeometry(x, y, en, b0);
    _matn->setGeometry(x, y + b0 + 2, en, b1);
}

void DavomQatori::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rang::oq);
    p.drawRoundedRect(QRectF(rect()), 22, 22);
}

QidiruvKorinishi::QidiruvKorinishi(const RoyxatQismi& q, QWidget* ota)
    : RoyxatKorinishAsosi(ota), _q(q) {
    setObjectName(QStringLiteral("qidiruv-korinishi"));
    soyaniOtkaz(this);
    auto* qator = new QHBoxLayout(this);
    qator->setContentsMargins(0, 0, 0, 0);
    qator->addStretch();
    _ustun = new QWidget(this);
    soyaniOtkaz(_ustun);
    _ustun->setMaximumWidth(enKopi);
    qator->addWidget(_ustun, 1000);
    qator->addStretch();

    auto* ustun = new QVBoxLayout(_ustun);
    ustun->setContentsMargins(0, 0, 0, 0);
    ustun->setSpacing(0);
    _tepa = new QWidget(_ustun);
    _tepa->setFixedHeight(24);
    ustun->addWidget(_tepa);

    _ikonka = new SuzuvchiIkonka(_ustun);
    ustun->addWidget(_ikonka, 0, Qt::AlignHCenter);
    ustun->addSpacing(6);
    _sarlavha = new Yozuv(QStringLiteral("Kim examga kiradi?"),
                          exMatn(800, 40, 1.15, {.em = -0.02, .rang = rang::matn}), _ustun);
    _sarlavha->setTekislash(Qt::AlignHCenter);
    ustun->addWidget(_sarlavha);
    ustun->addSpacing(22);

    _maydon = q.qidiruv(MaydonTuri::katta);
    _maydon->setParent(_ustun);
    _maydon->setTuri(MaydonTuri::katta);
    _maydon->setSoya(true);
    _maydon->show();
    ustun->addWidget(_maydon);
    ustun->addSpacing(16);
    RoyxatBoshqaruv* b = q.boshqaruv;
    _chiplar = new Filtrlar(false, [b](Filtr f) { b->filtrTanla(f); }, _ustun);
    ustun->addWidget(_chiplar);
    ustun->addSpacing(22);

    _bosh = new QWidget(_ustun);
    soyaniOtkaz(_bosh);
    auto* bosh = new QVBoxLayout(_bosh);
    bosh->setContentsMargins(0, 0, 0, 0);
    bosh->setSpacing(12);
    bosh->addSpacing(10);
    bosh->addWidget(new KlaviaturaKorsatmasi(_bosh));
    ustun->addWidget(_bosh);

    _natijalar = new OqQuti(u::kartaRadiusi, ExSoya::karta, _ustun);
    _natijalar->setObjectName(QStringLiteral("natijalar"));
    auto* natija = new QVBoxLayout(_natijalar);
    natija->setContentsMargins(0, 18, 0, 10);
    natija->setSpacing(6);
    _natijaMatni = birQatorliYozuv(u::natija, _natijalar);
    _natijaMatni->setObjectName(QStringLiteral("natija-matni"));
    auto* sarlavhaJoyi = new QHBoxLayout;
    sarlavhaJoyi->setContentsMargins(24, 0, 24, 4);
    sarlavhaJoyi->addWidget(_natijaMatni);
    natija->addLayout(sarlavhaJoyi);
    _qatorlar = new VirtualRoyxat(
        q.aylantirish, [](QWidget* ota) { return new NatijaQatori(ota); },
        [this](QWidget* w, int i) {
            static_cast<NatijaQatori*>(w)->ornat(_h.oquvchilar.at(i), natijaYoritilganmi(_h, i),
                                                 _h.sorov, _h.aloqa == Aloqa::onlayn,
                                                 _q.boshqaruv);
        },
        u::natijaBalandligi, 0, _natijalar);
    natija->addWidget(_qatorlar);
    _oxiri = new RoyxatOxiri(
        [b = q.boshqaruv] { yolgaQoy(b->keyinginiQaytaUrin(), "royxat: keyingi sahifa"); },
        QMargins(18, 8, 18, 8), _natijalar);
    natija->addWidget(_oxiri);
    ustun->addWidget(_natijalar);
    ustun->addStretch();
    ornat(q);
}

NatijaQatori* QidiruvKorinishi::qator(int indeks) const {
    return static_cast<NatijaQatori*>(_qatorlar->band(indeks));
}

int QidiruvKorinishi::tepaOraliq() const {
    if (_natijaRejimi) return 12;
    const auto* m = MaydonOlchamiManbai::topish(this);
    const int oyna = m ? m->olcham().oyna.height() : 0;
    return std::max(24, int(std::round(oyna * 0.07)));
}

std::optional<QRect> QidiruvKorinishi::qatorJoyi(int indeks) const {
    if (!_natijaRejimi || indeks < 0 || indeks >= _qatorlar->soni()) return std::nullopt;
    const QRect r = _qatorlar->bandJoyi(indeks);
    return QRect(_qatorlar->mapTo(this, r.topLeft()), r.size());
}

void QidiruvKorinishi::ornat(const RoyxatQismi& q) {
    _q = q;
    _h = *q.holat;
    _natijaRejimi = _h.natijaRejimi();
    _ikonka->setVisible(!_natijaRejimi);
    _sarlavha->setVisible(!_natijaRejimi);
    _bosh->setVisible(!_natijaRejimi);
    _natijalar->setVisible(_natijaRejimi);
    _tepa->setFixedHeight(tepaOraliq());
    _chiplar->ornat(_h);

    if (!_natijaRejimi) {
        const QList<Oquvchi> uzilganlar = _h.uzilganlar();
        auto* bosh = static_cast<QVBoxLayout*>(_bosh->layout());
        while (_davomlar.size() > uzilganlar.size()) delete _davomlar.takeLast();
        while (_davomlar.size() < uzilganlar.size()) {
            auto* d = new DavomQatori(_bosh);
            bosh->insertWidget(int(_davomlar.size()), d);
            _davomlar.append(d);
        }
        for (int i = 0; i < uzilganlar.size(); ++i)
            _davomlar[i]->ornat(uzilganlar[i], _h.aloqa == Aloqa::onlayn, q.boshqaruv);
        _qatorlar->setSoni(0);
        return;
    }
    _natijaMatni->setMatn(_h.natijaMatni());
    _qatorlar->setSoni(int(_h.oquvchilar.size()));
    _qatorlar->yangila();
    _oxiri->ornat(_h);
}

void QidiruvKorinishi::resizeEvent(QResizeEvent* e) {
    RoyxatKorinishAsosi::resizeEvent(e);
    _tepa->setFixedHeight(tepaOraliq());
}

}  // namespace zumrak
