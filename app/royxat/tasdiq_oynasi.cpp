#include "app/royxat/tasdiq_oynasi.h"

#include "app/core/ism.h"
#include "app/karkas/asosiy_tugma.h"
#include "app/karkas/avatar.h"
#include "app/karkas/aylanuvchi.h"
#include "app/karkas/belgi.h"
#include "app/karkas/bos.h"
#include "app/karkas/rasm.h"
#include "app/karkas/yozuv.h"
#include "app/royxat/qadam_turi.h"
#include "app/royxat/royxat_bolaklari.h"
#include "app/royxat/royxat_holati.h"
#include "app/royxat/tafsilot_paneli.h"
#include "app/theme/rang.h"
#include "app/theme/rasmlar.h"
#include "app/theme/soya.h"
#include "app/theme/tashqi_soya.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zumrak {

using tokens::exMatn;

namespace {

constexpr qreal radius = 34;
constexpr int doira = 420;
constexpr int personajBoyi = 350;
constexpr int tasdiqPufakEni = 190;
const MatnUslubi pufakIsm = exMatn(800, 17, 1.25);
const MatnUslubi pufakMatn = exMatn(700, 15, 1.3);

// "Orqaga" with a back arrow, centred in a 44-pixel link.
class OrqagaYuzi : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        static const MatnUslubi u = exMatn(700, 15, 1.2);
        const QString matn = QStringLiteral("Orqaga");
        const qreal b = 18, en = b + 6 + qatorEni(matn, u);
        const qreal x = (width() - en) / 2;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        belgiChiz(p, QRectF(x, (height() - b) / 2, b, b), belgi::orqaga,
                  {b, rang::matnIkkinchi, false, 700});
        qatorChiz(p, this, QPointF(x + b + 6, std::floor((height() - u.qatorBalandligi()) / 2)),
                  matn, u, rang::matnIkkinchi);
    }
};

// A round badge and one line of text: the resume and reopen lines.
QWidget* nishonliQator(char32_t b, const QColor& fon, const QString& matn,
                       const QColor& matnRangi, Yozuv** yozuv, QWidget* ota) {
    auto* w = new QWidget(ota);
    auto* q = new QHBoxLayout(w);
    q->setContentsMargins(0, 0, 0, 0);
    q->setSpacing(10);
    q->addWidget(new BelgiNishoni(b, 28, fon, rang::oq, w), 0, Qt::AlignVCenter);
    auto* y = new Yozuv(matn, exMatn(700, 15, 1.3, {.rang = matnRangi}), w);
    y->setMaxQator(2);
    q->addWidget(y, 1, Qt::AlignVCenter);
    if (yozuv) *yozuv = y;
    return w;
}

}  // namespace

PersonajPaneli::PersonajPaneli(QWidget* ota) : QWidget(ota) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumHeight(400);
}

void PersonajPaneli::ornat(const QString& ism, const QString& pufak) {
    const QString qisqa = qisqaIsm(ism);
    const QString boshi = qisqa.isEmpty() ? QString() : qisqa + QLatin1Char(',');
    if (ism == _ism && boshi == _boshi && pufak == _oxiri) return;
    _ism = ism;
    _boshi = boshi;
    _oxiri = pufak;
    setAccessibleName((_boshi.isEmpty() ? QString() : _boshi + QLatin1Char(' ')) + _oxiri);
    update();
}

void PersonajPaneli::setYonma(bool yonma) {
    if (yonma == _yonma) return;
    _yonma = yonma;
    update();
}

void PersonajPaneli::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The panel's rounding on the outer corners only.
    const QRectF r(rect());
    QPainterPath shakl;
    shakl.addRoundedRect(r, radius, radius);
    QPainterPath tekis;
    tekis.addRect(_yonma ? r.adjusted(r.width() / 2, 0, 0, 0) : r.adjusted(0, r.height() / 2, 0, 0));
    shakl = shakl.united(tekis);
    p.setClipPath(shakl);
    p.fillRect(r, rang::binafshaOch);

    p.setPen(Qt::NoPen);
    p.setBrush(rang::binafshaDoira);
    p.drawEllipse(QPointF(r.center().x(), r.bottom() - 130), doira / 2.0, doira / 2.0);

    const QSize asl = rasmOlchami(examPersonaji(_ism));
    const qreal en = asl.isValid() ? personajBoyi * asl.width() / qreal(asl.height()) : 0;
    rasmChiz(p, QRectF(r.center().x() - en / 2, r.bottom() - personajBoyi, en, personajBoyi),
             examPersonaji(_ism), RasmSigishi::ichida, Qt::AlignBottom | Qt::AlignHCenter);

    // The speech bubble: | 16 | "<name>," / line | 16 |, a tail at its lower left.
    const qreal ichX = 16, ichY = 12;
    const qreal matnEni = std::max(qatorEni(_boshi, pufakIsm), qatorEni(_oxiri, pufakMatn));
    const qreal bEn = std::min<qreal>(tasdiqPufakEni, matnEni + 2 * ichX);
    const qreal bBoy = (_boshi.isEmpty() ? 0 : pufakIsm.qatorBalandligi()) +
                       pufakMatn.qatorBalandligi() + 2 * ichY;
    const QRectF pufak(24, 26, bEn, bBoy);
    soyaChiz(p, pufak, 18, ExSoya::chip);
    QPainterPath quyruq;
    quyruq.moveTo(pufak.left() + 26, pufak.bottom() - 2);
    quyruq.lineTo(pufak.left() + 30, pufak.bottom() + 14);
    quyruq.lineTo(pufak.left() + 46, pufak.bottom() - 2);
    quyruq.closeSubpath();
    p.setBrush(rang::oq);
    p.drawRoundedRect(pufak, 18, 18);
    p.drawPath(quyruq);
    const qreal ichEn = bEn - 2 * ichX;
    qreal y = pufak.top() + ichY;
    if (!_boshi.isEmpty()) {
        qatorChiz(p, this, QPointF(pufak.left() + ichX, y),
                  QFontMetricsF(pufakIsm.shrift()).elidedText(_boshi, Qt::ElideRight, ichEn),
                  pufakIsm, rang::matn);
        y += pufakIsm.qatorBalandligi();
    }
    qatorChiz(p, this, QPointF(pufak.left() + ichX, y),
              QFontMetricsF(pufakMatn.shrift()).elidedText(_oxiri, Qt::ElideRight, ichEn),
              pufakMatn, rang::asosiy);
}

TasdiqOynasi::TasdiqOynasi(TasdiqAmallari amallar, QWidget* ota)
    : Parda(QStringLiteral("tasdiq-parda"), QStringLiteral("tasdiq"), radius, amallar.yop, ota),
      _amallar(std::move(amallar)) {
    _ikki = new QBoxLayout(QBoxLayout::LeftToRight, panel());
    _ikki->setContentsMargins(0, 0, 0, 0);
    _ikki->setSpacing(0);
    _chap = new PersonajPaneli(panel());
    _ikki->addWidget(_chap);
    _ong = new QWidget(panel());
    soyaniOtkaz(_ong);
    _ikki->addWidget(_ong);

    auto* ustun = new QVBoxLayout(_ong);
    ustun->setContentsMargins(34, 32, 34, 22);
    ustun->setSpacing(0);

    // | avatar 72 | 14 | eyebrow / group |
    auto* tepa = new QHBoxLayout;
    tepa->setSpacing(14);
    _avatar = new Avatar(QString(), 72, ExSoya::css(QStringLiteral("0 0 0 4px #EEE6FD")), _ong);
    tepa->addWidget(_avatar);
    auto* tepaUstun = new QVBoxLayout;
    tepaUstun->setSpacing(2);
    tepaUstun->addStretch();
    _yuqori = new Yozuv(QString(), exMatn(800, 12.5, 1.3, {.em = 0.08, .rang = rang::asosiy}),
                        _ong);
    _yuqori->setMaxQator(1);
    _osti = new Yozuv(QString(), exMatn(600, 14, 1.35, {.rang = rang::matnIkkinchi}), _ong);
    _osti->setMaxQator(1);
    tepaUstun->addWidget(_yuqori);
    tepaUstun->addWidget(_osti);
    tepaUstun->addStretch();
    tepa->addLayout(tepaUstun, 1);
    ustun->addLayout(tepa);
    ustun->addSpacing(14);

    _ism = new Yozuv(QString(), exMatn(800, 40, 1.1, {.em = -0.02, .rang = rang::matn}), _ong);
    _ism->setObjectName(QStringLiteral("tasdiq-ism"));
    _ism->setMaxQator(2);
    ustun->addWidget(_ism);
    ustun->addSpacing(18);

    // The step: | 14 | tile 56 | 14 | step / topic | kind pill | 14 |, on grey.
    auto* quti = new RangliQuti(rang::sahifa, 20, _ong);
    auto* qutiQator = new QHBoxLayout(quti);
    qutiQator->setContentsMargins(14, 14, 14, 14);
    qutiQator->setSpacing(14);
    _plitka = new TurPlitka(56, quti);
    qutiQator->addWidget(_plitka);
    auto* qadamUstun = new QVBoxLayout;
    qadamUstun->setSpacing(1);
    qadamUstun->addStretch();
    _qadam = new Yozuv(QString(), exMatn(800, 18, 1.25, {.rang = rang::matn}), quti);
    _qadam->setMaxQator(1);
    _mavzu = new Yozuv(QString(), exMatn(600, 14, 1.35, {.rang = rang::matnIkkinchi}), quti);
    _mavzu->setMaxQator(1);
    qadamUstun->addWidget(_qadam);
    qadamUstun->addWidget(_mavzu);
    qadamUstun->addStretch();
    qutiQator->addLayout(qadamUstun, 1);
    _turPill = new RangliQuti(rang::oq, 13, quti);
    auto* pill = new QHBoxLayout(_turPill);
    pill->setContentsMargins(12, 4, 12, 4);
    _tur = new Yozuv(QString(), exMatn(700, 12.5, 1.3, {.rang = rang::matnPill}), _turPill);
    _tur->setMaxQator(1);
    _tur->setYumshoqKochish(false);
    pill->addWidget(_tur);
    qutiQator->addWidget(_turPill, 0, Qt::AlignVCenter);
    ustun->addWidget(quti);
    ustun->addSpacing(12);

    _qoidalar = new QoidaKartalari(true, _ong);
    ustun->addWidget(_qoidalar);

    _davom = nishonliQator(belgi::davom, rang::asosiy, QString(), rang::asosiy, &_davomMatni, _ong);
    _davom->setObjectName(QStringLiteral("tasdiq-davom"));
    ustun->addSpacing(14);
    ustun->addWidget(_davom);
    _qayta = nishonliQator(belgi::qayta, rang::qizil,
                           QStringLiteral("Yiqilgan urinish o'chiriladi"), rang::qizilMatn,
                           nullptr, _ong);
    _qayta->setObjectName(QStringLiteral("tasdiq-qayta"));
    ustun->addWidget(_qayta);
    _sabab = nishonliQator(belgi::qulf, rang::qizil, QString(), rang::qizilMatn, &_sababMatni,
                           _ong);
    _sabab->setObjectName(QStringLiteral("tasdiq-sabab"));
    _sabab->hide();
    ustun->addWidget(_sabab);
    ustun->addSpacing(18);

    _tugma = new AsosiyTugma(QString(), 0, {}, true, nullptr, uslub::asosiyTugma, _ong);
    _tugma->setObjectName(QStringLiteral("tasdiq-boshla"));
    ustun->addWidget(_tugma);
    ustun->addSpacing(4);
    _orqaga = new Bos(new OrqagaYuzi, [this] { yop(); }, QStringLiteral("Orqaga"), _ong);
    _orqaga->setObjectName(QStringLiteral("tasdiq-orqaga"));
    _orqaga->setFixedHeight(44);
    ustun->addWidget(_orqaga);
}

void TasdiqOynasi::ornat(const Oquvchi& o, const Qoidalar& q, bool qaytaOchilmoqda,
                         const std::optional<QString>& tosiq) {
    // A hindered dialog keeps the mode it was opened in: its texts must not turn into another
    // action under the operator's hand.
    const TasdiqRejimi rejim = tosiq && _o ? _rejim : tasdiqRejimi(o);
    const bool yangi = !_o || *_o != o || q != _q || rejim != _rejim;
    const bool ishOzgardi = yangi || qaytaOchilmoqda != _qaytaOchilmoqda || tosiq != _tosiq;
    _o = o;
    _q = q;
    _rejim = rejim;
    _qaytaOchilmoqda = qaytaOchilmoqda;
    _tosiq = tosiq;
    const TasdiqMatnlari m = tasdiqMatnlari(rejim);
    if (yangi) {
        setAccessibleName(o.fullName);
        _chap->ornat(o.fullName, m.pufak);
        _avatar->setIsm(o.fullName);
        _yuqori->setMatn(m.yuqori);
        _osti->setMatn(o.osti());
        _osti->setVisible(!o.osti().isEmpty());
        _ism->setMatn(o.fullName);
        _plitka->ornat(o);
        _qadam->setMatn(qadamMatni(o));
        _mavzu->setMatn(mavzuMatni(o));
        _mavzu->setVisible(!mavzuMatni(o).isEmpty());
        _tur->setMatn(o.step ? label(o.step->type) : QString());
        _turPill->setVisible(o.step.has_value());
        _qoidalar->ornat(savollarSoni(o), q);
        const bool davom = rejim == TasdiqRejimi::davom && o.resume;
        _davom->setVisible(davom);
        if (davom)
            _davomMatni->setMatn(QString::number(o.resume->fromQuestion) +
                                 QStringLiteral("-savoldan davom etadi"));
        _tugma->setYorliq(m.tugma);
        _tugma->setBelgi(m.belgi);
    }
    if (!ishOzgardi) return;
    _sabab->setVisible(tosiq.has_value());
    if (tosiq) _sababMatni->setMatn(*tosiq);
    _qayta->setVisible(rejim == TasdiqRejimi::qayta && !tosiq);
    // While the reopen runs, or while something is in the way, the button has no action and
    // says so by its look.
    std::function<void()> amal;
    if (!tosiq) {
        if (rejim != TasdiqRejimi::qayta)
            amal = _amallar.boshla;
        else if (!qaytaOchilmoqda)
            amal = _amallar.qaytaOch;
    }
    _tugma->setAmal(amal);
    _tugma->setYoqilgan(bool(amal));
    _tugma->setOldingi(rejim == TasdiqRejimi::qayta && qaytaOchilmoqda
                           ? new Aylanuvchi(22, rang::ochirilganMatn, rang::kulrangIz)
                           : nullptr);
}

void TasdiqOynasi::resizeEvent(QResizeEvent* e) {
    Parda::resizeEvent(e);
    olchamla();
}

void TasdiqOynasi::olchamla() {
    const TasdiqOlchami o = tasdiqOlchami(borEn());
    _yonma = o.yonma;
    _ikki->setDirection(o.yonma ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _chap->setYonma(o.yonma);
    _chap->setFixedWidth(o.chap);
    _ong->setFixedWidth(o.ong);
    setPanelEni(o.en);
}

}  // namespace zumrak
