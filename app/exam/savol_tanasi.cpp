#include "app/exam/savol_tanasi.h"

#include "app/exam/exam_qismlari.h"
#include "app/exam/speaking_qismi.h"
#include "app/karkas/animatsiya.h"
#include "app/karkas/aylanuvchi.h"
#include "app/karkas/belgi.h"
#include "app/karkas/chizma_keshi.h"
#include "app/karkas/egrilar.h"
#include "app/karkas/hover.h"
#include "app/karkas/tayanch.h"
#include "app/karkas/yozuv.h"
#include "app/theme/chizuvchilar.h"
#include "app/theme/rang.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zumrak {

namespace {

// Sizes before the zoom.
//   title block: | pills (pillBoyi) | sarlavhaOraligi | title | sarlavhaPasti |
constexpr qreal pillBoyi = 34;
constexpr qreal sarlavhaOraligi = 10;
constexpr qreal sarlavhaPasti = 20;
//   prompt card: | kartaIchY | lines of satrBoyi | kartaIchY |, at least kartaEngKam high
constexpr qreal kartaIchX = 32;
constexpr qreal kartaIchY = 46;
constexpr qreal kartaEngKam = 170;
constexpr qreal tanaKartaRadiusi = 28;
constexpr qreal ramkaRadiusi = 35;
constexpr qreal ramkaQalinligi = 6;
constexpr qreal promptOlchami = 40;
constexpr qreal promptBalandligi = 1.25;
//   variants: card → 18 → rows 14 apart, two 14 apart in a row
constexpr qreal variantlarOraligi = 18;
constexpr qreal variantOraligi = 14;
constexpr qreal variantEngKam = 75;
constexpr qreal variantIchY = 16;
constexpr qreal variantChap = 16;
constexpr qreal variantOng = 20;
constexpr qreal harfOlchami = 44;
constexpr qreal harfOraligi = 16;
constexpr qreal variantRadiusi = 20;
constexpr qreal variantPasti = 2;  // the key-like bottom edge
constexpr qreal aylanuvchiOlchami = 26;
constexpr qreal speakingEngKam = 420;
constexpr qreal tarkibEngKatta = 920;

MatnUslubi promptUslubi(qreal z) {
    return tokens::exMatn(700, std::round(promptOlchami * z), promptBalandligi,
                          {.rang = rang::matn});
}
MatnUslubi boshJoyUslubi(qreal z) {
    return tokens::exMatn(800, std::round(30 * z), 1.2, {.rang = rang::asosiy});
}

struct BoshJoyRanglari {
    QColor fon, chegara, matn;
};
BoshJoyRanglari boshJoyRanglari(BoshJoyRangi r) {
    switch (r) {
    case BoshJoyRangi::yashil: return {rang::yashilOch, rang::yashil, rang::yashilMatn};
    case BoshJoyRangi::qizil: return {rang::qizilOch, rang::qizil, rang::qizilMatn};
    case BoshJoyRangi::binafsha: break;
    }
    return {rang::binafshaXira, rang::asosiy, rang::asosiy};
}

ExamPill::Uslub pillUslubi(PillOhang o) {
    switch (o) {
    case PillOhang::asosiy: return {rang::asosiy, rang::oq, QColor(255, 255, 255, 56), rang::oq};
    case PillOhang::yashil: return {rang::yashilOch, rang::yashilMatn, rang::oq, rang::yashilMatn};
    case PillOhang::qizil: return {rang::qizilOch, rang::qizilMatn, rang::oq, rang::qizilMatn};
    case PillOhang::binafsha: break;
    }
    return {rang::binafshaOch, rang::asosiy, rang::oq, rang::asosiy};
}

// The microphone of the status pill, with a soft pulse behind it.
class PulsMikrofon : public QWidget {
public:
    PulsMikrofon(qreal olcham, QColor rang, QWidget* ota = nullptr)
        : QWidget(ota), _rang(std::move(rang)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const int s = int(std::round(olcham));
        setFixedSize(s, s);
        _takror = new Takrorlovchi(this, {}, examKadrMs);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        if (const auto k = egri::pulsQiymati(_takror->soniya(), 0)) {
            p.setPen(Qt::NoPen);
            QColor c = _rang;
            c.setAlphaF(k->shaffoflik);
            p.setBrush(c);
            // Grown to 1.9 it just fills the widget.
            const qreal rad = r.width() / 2 / 1.9 * k->masshtab;
            p.drawEllipse(r.center(), rad, rad);
        }
        belgiChiz(p, r, belgi::mikrofon, {r.width() * 0.85, _rang, true, 400});
    }

private:
    QColor _rang;
    Takrorlovchi* _takror;
};

}  // namespace

// --- SarlavhaBloki ------------------------------------------------------------------------------

SarlavhaBloki::SarlavhaBloki(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("sarlavha"));
    _turkum = new ExamPill(this);
    _turkum->setObjectName(QStringLiteral("turkum-pill"));
    _turkum->setUslub({rang::oq, rang::matnPill, rang::oq, rang::matnPill});
    _holat = new ExamPill(this);
    _holat->setObjectName(QStringLiteral("holat-pill"));
    _sarlavha = new Yozuv({}, {}, this);
    _sarlavha->setObjectName(QStringLiteral("savol-sarlavhasi"));
    _sarlavha->setMaxQator(2);
    _sarlavha->setTekislash(Qt::AlignHCenter | Qt::AlignTop);
    setZoom(1);
}

QString SarlavhaBloki::sarlavha() const { return _sarlavha->matn(); }

void SarlavhaBloki::setZoom(qreal z) {
    _z = z;
    _turkum->setZoom(z, pillBoyi, 14);
    _holat->setZoom(z, pillBoyi, 14);
    _sarlavha->setUslub(
        tokens::exMatn(800, std::round(30 * z), 1.2, {.em = -0.02, .rang = rang::matn}));
    _belgi.reset();  // the leading views are sized by the zoom
    joyla();
}

void SarlavhaBloki::yangila(const ExamHolati& h) {
    if (!h.savol)
        return;
    const SavolSarlavhasi s = turBoyicha(*h.savol, h.oquvchi.step);
    _turkum->setMatn(s.turkum);
    _sarlavha->setMatn(s.sarlavha);
    const HolatPilli p = holatPilli(h.faza, h.savol->hideText);
    const ExamPill::Uslub u = pillUslubi(p.ohang);
    _holat->setUslub(u);
    _holat->setMatn(p.matn);
    _holat->setNishon(tilBelgisi(h.savol->speakLang));
    if (_belgi != p.belgi || _ohang != p.ohang) {
        _belgi = p.belgi;
        _ohang = p.ohang;
        const qreal b = 18 * _z;
        QWidget* w = nullptr;
        switch (p.belgi) {
        case PillBelgisi::tenglik: {
            auto* t = new Tenglik(4, 14, 3, 2);
            t->setZoom(_z);
            t->setRang(u.matn);
            t->setJonli(true);
            w = t;
            break;
        }
        case PillBelgisi::mikrofon: w = new PulsMikrofon(b, u.matn); break;
        case PillBelgisi::aylanuvchi:
            w = new ExamAylanuvchi(int(std::round(b)), 2.5 * _z, u.matn, rang::binafshaIz);
            break;
        case PillBelgisi::togri:
            w = new Belgi(belgi::togri, {b, u.matn, false, 700});
            break;
        case PillBelgisi::xato: w = new Belgi(belgi::yopish, {b, u.matn, false, 700}); break;
        case PillBelgisi::yoq: break;
        }
        _holat->setOldingi(w);
    }
    joyla();
}

int SarlavhaBloki::balandlikUchun(int en) const {
    return int(std::ceil(pillBoyi * _z + sarlavhaOraligi * _z + _sarlavha->heightForWidth(en) +
                         sarlavhaPasti * _z));
}

void SarlavhaBloki::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla();
}

void SarlavhaBloki::joyla() {
    const int oraliq = int(std::round(10 * _z));
    const int jami = _turkum->width() + oraliq + _holat->width();
    const int x = (width() - jami) / 2;
    _turkum->move(x, 0);
    _holat->move(x + _turkum->width() + oraliq, 0);
    const int y = int(std::round(pillBoyi * _z + sarlavhaOraligi * _z));
    _sarlavha->setGeometry(0, y, width(), _sarlavha->heightForWidth(width()));
}

// --- PromptMatni ---------------------------------------------------------------------------

PromptMatni::PromptMatni(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("prompt"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PromptMatni::setSozlar(const QList<PromptSozi>& sozlar) {
    _sozlar = sozlar;
    QStringList matn;
    for (const PromptSozi& s : sozlar)
        matn << s.matn;
    setAccessibleName(matn.join(QLatin1Char(' ')));
    updateGeometry();
    update();
}

void PromptMatni::setZoom(qreal z) {
    _z = z;
    updateGeometry();
    update();
}

void PromptMatni::setHolat(Faza faza, qreal oqishUlushi, const QString& boshJoyMatni) {
    const int n = int(_sozlar.size());
    bool ozgardi = faza != _faza || boshJoyMatni != _boshJoyMatni;
    // Only a change of the lit word repaints while the prompt is read.
    if (!ozgardi && faza == Faza::oqish)
        for (int i = 0; i < n && !ozgardi; ++i)
            ozgardi = sozRangi(i, n, faza, oqishUlushi) != sozRangi(i, n, _faza, _ulush);
    const bool enOzgardi = boshJoyMatni != _boshJoyMatni;
    _faza = faza;
    _ulush = oqishUlushi;
    _boshJoyMatni = boshJoyMatni;
    if (enOzgardi)
        updateGeometry();
    if (ozgardi)
        update();
}

SozRangi PromptMatni::rangi(int i) const {
    return sozRangi(i, int(_sozlar.size()), _faza, _ulush);
}

qreal PromptMatni::qatorBoyi() const { return promptUslubi(_z).qatorBalandligi(); }

qreal PromptMatni::boshJoyEni() const {
    const qreal ichki = _boshJoyMatni.isEmpty() ? 0 : qatorEni(_boshJoyMatni, boshJoyUslubi(_z));
    return std::max(150 * _z, ichki + 40 * _z);
}

qreal PromptMatni::sozEni(int i) const {
    const PromptSozi& s = _sozlar[i];
    const MatnUslubi u = promptUslubi(_z);
    if (!s.boshJoy)
        return qatorEni(s.matn, u);
    return boshJoyEni() + (s.qoldiq.isEmpty() ? 0 : 4 * _z + qatorEni(s.qoldiq, u));
}

QList<PromptMatni::Joy> PromptMatni::joyla(qreal en) const {
    const MatnUslubi u = promptUslubi(_z);
    const qreal bosh = qatorEni(QStringLiteral(" "), u);
    const qreal L = u.qatorBalandligi();
    QList<Joy> joylar;
    QList<int> qatorBoshi{0};
    qreal x = 0;
    int qator = 0;
    for (int i = 0; i < _sozlar.size(); ++i) {
        const qreal w = sozEni(i);
        if (x > 0 && x + w > en) {
            ++qator;
            x = 0;
            qatorBoshi.append(i);
        }
        joylar.append({QRectF(x, qator * L, w, L), _sozlar[i].boshJoy ? boshJoyEni() : 0});
        x += w + bosh;
    }
    // Centre each line.
    qatorBoshi.append(int(_sozlar.size()));
    for (int q = 0; q + 1 < qatorBoshi.size(); ++q) {
        const int a = qatorBoshi[q], b = qatorBoshi[q + 1];
        if (a >= b)
            continue;
        const qreal qatorEni_ = joylar[b - 1].quti.right();
        const qreal surish = std::round((en - qatorEni_) / 2);
        for (int i = a; i < b; ++i)
            joylar[i].quti.translate(surish, 0);
    }
    return joylar;
}

QList<QRectF> PromptMatni::sozJoylari() const {
    QList<QRectF> r;
    for (const Joy& j : joyla(width()))
        r.append(j.quti);
    return r;
}

int PromptMatni::qatorlarUchun(int en) const {
    const QList<Joy> j = joyla(en);
    if (j.isEmpty())
        return 1;
    return int(std::round(j.last().quti.top() / qatorBoyi())) + 1;
}

int PromptMatni::heightForWidth(int en) const {
    return int(std::ceil(qatorlarUchun(en) * qatorBoyi()));
}

void PromptMatni::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MatnUslubi u = promptUslubi(_z);
    const qreal tayanchY = std::round(tayanch::brauzerda(u.olcham, u.balandlik));
    const QList<Joy> joylar = joyla(width());
    const int n = int(_sozlar.size());
    const BoshJoyRanglari br = boshJoyRanglari(zumrak::boshJoyRangi(_faza));
    p.setFont(u.shrift());
    for (int i = 0; i < n; ++i) {
        const PromptSozi& s = _sozlar[i];
        const Joy& j = joylar[i];
        QColor r = rang::matn;
        switch (sozRangi(i, n, _faza, _ulush)) {
        case SozRangi::toq: break;
        case SozRangi::joriy: r = rang::asosiy; break;
        case SozRangi::och: r = rang::kulrangLilak; break;
        }
        const qreal baseline = j.quti.top() + tayanchY;
        if (!s.boshJoy) {
            p.setPen(r);
            p.drawText(QPointF(j.quti.left(), baseline), s.matn);
            continue;
        }
        const qreal boy = std::round(j.quti.height() * 0.9);
        const QRectF quti(j.quti.left(), j.quti.top() + (j.quti.height() - boy) / 2, j.boshJoyEni,
                          boy);
        const qreal radius = 14 * _z;
        p.setPen(Qt::NoPen);
        p.setBrush(br.fon);
        p.drawRoundedRect(quti, radius, radius);
        UzuqChegara{br.chegara, 3, radius}.chiz(p, quti);
        if (!_boshJoyMatni.isEmpty()) {
            const MatnUslubi bu = boshJoyUslubi(_z);
            const qreal en = qatorEni(_boshJoyMatni, bu);
            p.setFont(bu.shrift());
            p.setPen(br.matn);
            const qreal bt = std::round(tayanch::brauzerda(bu.olcham, bu.balandlik));
            p.drawText(QPointF(quti.center().x() - en / 2,
                               std::round(quti.center().y() - bu.qatorBalandligi() / 2) + bt),
                       _boshJoyMatni);
            p.setFont(u.shrift());
        }
        if (!s.qoldiq.isEmpty()) {
            p.setPen(r);
            p.drawText(QPointF(quti.right() + 4 * _z, baseline), s.qoldiq);
        }
    }
}

// --- VariantTugma --------------------------------------------------------------------------

VariantTugma::VariantTugma(int indeks, const QString& matn, QWidget* ota)
    : Bos(nullptr, {}, variantYorligi(indeks, matn), ota), _indeks(indeks), _matn(matn) {
    setObjectName(QStringLiteral("variant-%1").arg(indeks));
    setAttribute(Qt::WA_TranslucentBackground);
    _hover = new Hover(this);
    _yozuv = new Yozuv(matn, {}, this);
    _yozuv->setMaxQator(3);
    _yozuv->setTekislash(Qt::AlignLeft | Qt::AlignVCenter);
    _yozuv->setAttribute(Qt::WA_TransparentForMouseEvents);
    _kesh = new ChizmaKeshi(this);
    setZoom(1);
}

void VariantTugma::setHolat(const VariantHolati& h, std::function<void(int)> tanla) {
    const bool bosilardi = amalBormi();
    if (h.bosiladi != bosilardi) {
        if (h.bosiladi && tanla)
            setAmal([tanla, i = _indeks] { tanla(i); });
        else
            setAmal({});
    }
    if (h == _h)
        return;
    const bool aylansin = h.tur == VariantTuri::tekshirilmoqda;
    _h = h;
    if (aylansin != (_aylanuvchi != nullptr)) {
        delete _aylanuvchi;
        _aylanuvchi = aylansin ? new ExamAylanuvchi(int(std::round(aylanuvchiOlchami * _z)),
                                                    3 * _z, rang::asosiy, rang::binafshaIz, this)
                               : nullptr;
        if (_aylanuvchi)
            _aylanuvchi->show();
    }
    ranglariniQoy();
    joyla();
}

void VariantTugma::setZoom(qreal z) {
    _z = z;
    if (_aylanuvchi) {
        delete _aylanuvchi;
        _aylanuvchi = new ExamAylanuvchi(int(std::round(aylanuvchiOlchami * _z)), 3 * _z,
                                         rang::asosiy, rang::binafshaIz, this);
        _aylanuvchi->show();
    }
    ranglariniQoy();
    joyla();
}

void VariantTugma::ranglariniQoy() {
    QColor r = rang::matn;
    if (_h.tur == VariantTuri::togri)
        r = rang::yashilTuq;
    else if (_h.tur == VariantTuri::xato)
        r = rang::qizilTuq;
    // A dimmed variant draws at half opacity, its text too.
    if (_h.xira)
        r.setAlphaF(0.5);
    _yozuv->setUslub(tokens::exMatn(700, std::round(22 * _z), 1.3, {.rang = r}));
}

qreal VariantTugma::matnChapi() const { return (variantChap + harfOlchami + harfOraligi) * _z; }

qreal VariantTugma::matnOngi(qreal en) const {
    qreal ong = en - variantOng * _z;
    if (_h.tur == VariantTuri::tekshirilmoqda) {
        ong -= aylanuvchiOlchami * _z + 12 * _z;
        if (_h.eshitildi)
            ong -= 96 * _z;
    } else if (_h.tur != VariantTuri::oddiy) {
        ong -= 8 * _z;
    }
    return ong;
}

int VariantTugma::heightForWidth(int en) const {
    const int matnEni = std::max(1, int(matnOngi(en) - matnChapi()));
    const qreal matn = _yozuv->heightForWidth(matnEni) + 2 * variantIchY * _z;
    return int(std::ceil(std::max(variantEngKam * _z, matn) + variantPasti));
}

void VariantTugma::resizeEvent(QResizeEvent* e) {
    Bos::resizeEvent(e);
    joyla();
}

void VariantTugma::joyla() {
    const int chap = int(std::round(matnChapi()));
    const int ong = int(std::round(matnOngi(width())));
    _yozuv->setGeometry(chap, 0, std::max(1, ong - chap), height() - int(variantPasti));
    if (_aylanuvchi)
        _aylanuvchi->move(int(std::round(width() - variantOng * _z - _aylanuvchi->width())),
                          (height() - int(variantPasti) - _aylanuvchi->height()) / 2);
    update();
}

void VariantTugma::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Kalit k{_h, amalBormi() && _hover->ustida(), klaviaturaFokusida(), _z};
    if (!(k == _kalit)) {
        _kalit = k;
        _kesh->tashla();
    }
    // A dimmed card lets what lies beneath show through its text's edges, which a picture
    // with alpha would not; a spinner turns on its own.
    if (_h.xira || _aylanuvchi)
        _kesh->togri(p, [this](QPainter& q) { chiz(q); });
    else
        _kesh->chiz(p, [this](QPainter& q) { chiz(q); });
}

void VariantTugma::chiz(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    if (_h.xira)
        p.setOpacity(0.5);
    const qreal z = _z;
    const QRectF karta = QRectF(rect()).adjusted(0, 0, 0, -variantPasti);
    const qreal radius = variantRadiusi * z;

    QColor fon = rang::oq, chegara = rang::kulrangIz, harfFon = rang::binafshaOch,
           harfRang = rang::asosiy;
    switch (_h.tur) {
    case VariantTuri::oddiy:
        if (amalBormi() && (_hover->ustida() || klaviaturaFokusida()))
            chegara = klaviaturaFokusida() ? rang::asosiy : rang::binafshaOrta;
        break;
    case VariantTuri::tekshirilmoqda:
        fon = rang::binafshaXira;
        chegara = harfFon = rang::asosiy;
        harfRang = rang::oq;
        break;
    case VariantTuri::togri:
        fon = rang::yashilOch;
        chegara = harfFon = rang::yashil;
        harfRang = rang::oq;
        break;
    case VariantTuri::xato:
        fon = rang::qizilOch;
        chegara = harfFon = rang::qizil;
        harfRang = rang::oq;
        break;
    }

    // The key-like edge under the card: only the crescent below the card is filled, so a
    // dimmed (half-transparent) card does not show it through.
    if (karta != _qirraKartasi || radius != _qirraRadiusi) {
        QPainterPath kartaYoli, qirra;
        kartaYoli.addRoundedRect(karta, radius, radius);
        qirra.addRoundedRect(karta.translated(0, variantPasti), radius, radius);
        _qirra = qirra.subtracted(kartaYoli);
        _qirraKartasi = karta;
        _qirraRadiusi = radius;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(_h.tur == VariantTuri::oddiy ? rang::kulrangIz : chegara);
    p.drawPath(_qirra);
    // The card: filled once, its border stroked along the inside.
    const qreal qalin = qismlar::cssChegara(2);
    p.setPen(QPen(chegara, qalin));
    p.setBrush(fon);
    p.drawRoundedRect(karta.adjusted(qalin / 2, qalin / 2, -qalin / 2, -qalin / 2),
                      radius - qalin / 2, radius - qalin / 2);
    p.setPen(Qt::NoPen);

    const qreal h = harfOlchami * z;
    const QRectF harf(variantChap * z, karta.center().y() - h / 2, h, h);
    p.setBrush(harfFon);
    p.drawRoundedRect(harf, 12 * z, 12 * z);
    if (_h.tur == VariantTuri::togri || _h.tur == VariantTuri::xato) {
        belgiChiz(p, harf, _h.tur == VariantTuri::togri ? belgi::togri : belgi::yopish,
                  {26 * z, harfRang, false, 700});
    } else {
        const MatnUslubi u = tokens::exMatn(800, std::round(20 * z), 1.2, {.rang = harfRang});
        const QString m = variantHarfi(_indeks);
        qatorChiz(p, this,
                  QPointF(harf.center().x() - qatorEni(m, u) / 2,
                          harf.center().y() - u.qatorBalandligi() / 2),
                  m, u, harfRang);
    }

    if (_h.tur == VariantTuri::tekshirilmoqda && _h.eshitildi) {
        const MatnUslubi u = tokens::exMatn(800, std::round(12 * z), 1.2, {.rang = rang::oq});
        const QString m = QStringLiteral("Eshitildi");
        const qreal en = qatorEni(m, u) + 20 * z, boy = 26 * z;
        const qreal x = width() - variantOng * z - aylanuvchiOlchami * z - 12 * z - en;
        const QRectF pill(x, karta.center().y() - boy / 2, en, boy);
        p.setBrush(rang::asosiy);
        p.drawRoundedRect(pill, boy / 2, boy / 2);
        qatorChiz(p, this, QPointF(pill.left() + 10 * z, pill.center().y() - u.qatorBalandligi() / 2),
                  m, u, rang::oq);
    }
}

// --- SavolTanasi ---------------------------------------------------------------------------

SavolTanasi::SavolTanasi(TaymerKorinishi taymer, SpeakingKorinishi speaking,
                         ExamAmallari amallar, QWidget* ota)
    : QWidget(ota), _taymer(taymer), _speaking_(speaking), _amallar(std::move(amallar)) {
    setObjectName(QStringLiteral("savol-tanasi"));
    _sarlavha = new SarlavhaBloki(this);
    _karta = new SavolKartasi(this);
    _karta->setObjectName(QStringLiteral("savol-kartasi"));
    _ramkaYorligi = new RamkaYorligi(this);
    _ramkaYorligi->hide();
}

qreal SavolTanasi::tarkibEni(int en) const {
    return std::max<qreal>(0, std::min(tarkibEngKatta * _z, qreal(en) - 60));
}

void SavolTanasi::qur(const ExamSavoli& s) {
    _savolId = s.id;
    qDeleteAll(_variantlar);
    _variantlar.clear();
    delete _prompt;
    _prompt = nullptr;
    delete _speaking;
    _speaking = nullptr;
    if (s.hideText) {
        _speaking = new SpeakingQismi(_speaking_, _amallar.mikBosildi, _karta);
        _speaking->show();
        return;
    }
    _prompt = new PromptMatni(_karta);
    _prompt->setSozlar(promptSozlari(s.prompt));
    _prompt->show();
    for (int i = 0; i < s.options.size(); ++i) {
        auto* v = new VariantTugma(i, s.options[i], this);
        v->show();
        _variantlar.append(v);
    }
}

void SavolTanasi::yangila(const ExamHolati& h, qreal z) {
    if (!h.savol)
        return;
    const ExamSavoli& s = *h.savol;
    const bool yangi = s.id != _savolId || (s.hideText != (_speaking != nullptr));
    if (yangi)
        qur(s);
    const bool zoomOzgardi = z != _z || yangi;
    _z = z;
    if (zoomOzgardi) {
        _sarlavha->setZoom(z);
        _karta->setOlchamlar(tanaKartaRadiusi * z, ramkaRadiusi * z, ramkaQalinligi * z);
        _ramkaYorligi->setZoom(z);
        if (_prompt)
            _prompt->setZoom(z);
        for (VariantTugma* v : _variantlar)
            v->setZoom(z);
    }
    _sarlavha->yangila(h);

    const bool ramka = savolTaymeri(s, _taymer) == TaymerKorinishi::ramka;
    const TaymerQiymati t = taymerQiymati(h.qolganMs, s.answerMs, h.faza);
    _karta->setRamka(ramka, t.ulush, t.rang);
    if (ramka)
        _ramkaYorligi->setQiymat(t.matn, t.rang);
    const bool ramkaOzgardi = ramka != _ramka;
    _ramka = ramka;
    _ramkaYorligi->setVisible(ramka);

    if (_prompt) {
        const QString tanlangan =
            h.tanlangan && *h.tanlangan >= 0 && *h.tanlangan < s.options.size()
                ? s.options[*h.tanlangan]
                : QString();
        _prompt->setHolat(h.faza, h.oqishUlushi, tanlangan);
    }
    for (VariantTugma* v : _variantlar)
        v->setHolat(variantHolati(v->indeks(), h.faza, h.tanlangan, h.uzilish.has_value(),
                                  h.ovozliJavob),
                    _amallar.tanla);
    if (_speaking) {
        if (zoomOzgardi)
            _speaking->setZoom(z);
        _speaking->yangila(h);
    }
    if (zoomOzgardi || ramkaOzgardi || yangi)
        joyla();
}

int SavolTanasi::kartaBalandligi(int en) const {
    const qreal ich = _ramka ? ramkaQalinligi * _z : 0;
    if (_speaking)
        return int(std::ceil(std::max(speakingEngKam * _z,
                                      qreal(_speaking->balandlikUchun(int(en - 2 * ich)))) +
                             2 * ich));
    if (!_prompt)
        return int(std::ceil(kartaEngKam * _z));
    const int ichEn = int(en - 2 * kartaIchX * _z - 2 * ich);
    const qreal matn = _prompt->heightForWidth(ichEn) + 2 * kartaIchY * _z;
    return int(std::ceil(std::max(kartaEngKam * _z, matn) + 2 * ich));
}

int SavolTanasi::variantlarBalandligi(int en, QList<int>* qatorlar) const {
    if (_variantlar.isEmpty())
        return 0;
    const int oraliq = int(std::round(variantOraligi * _z));
    const int ustun = (en - oraliq) / 2;
    int jami = 0;
    for (int i = 0; i < _variantlar.size(); i += 2) {
        int boy = _variantlar[i]->heightForWidth(ustun);
        if (i + 1 < _variantlar.size())
            boy = std::max(boy, _variantlar[i + 1]->heightForWidth(ustun));
        if (qatorlar)
            qatorlar->append(boy);
        jami += boy + (i > 0 ? oraliq : 0);
    }
    return jami;
}

int SavolTanasi::kerakliBalandlik(int en) const {
    const int ten = int(tarkibEni(en));
    int boy = _sarlavha->balandlikUchun(ten) + kartaBalandligi(ten);
    if (!_variantlar.isEmpty())
        boy += int(std::round(variantlarOraligi * _z)) + variantlarBalandligi(ten);
    return boy;
}

void SavolTanasi::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla();
}

void SavolTanasi::joyla() {
    const int en = int(tarkibEni(width()));
    const int x0 = (width() - en) / 2;
    // Centred; the 18 px margins give way before the body has to scroll.
    const int kerak = kerakliBalandlik(width());
    int y = std::max(0, (height() - kerak) / 2);

    const int sh = _sarlavha->balandlikUchun(en);
    _sarlavha->setGeometry(x0, y, en, sh);
    y += sh;

    const int kh = kartaBalandligi(en);
    _karta->setGeometry(x0, y, en, kh);
    const QRectF ichki = _karta->ichki();
    if (_prompt) {
        const int px = int(std::round(ichki.left() + kartaIchX * _z));
        const int pen = int(std::round(ichki.width() - 2 * kartaIchX * _z));
        const int pboy = _prompt->heightForWidth(pen);
        _prompt->setGeometry(px, int(std::round(ichki.center().y() - pboy / 2.0)), pen, pboy);
    }
    if (_speaking) {
        _speaking->setGeometry(ichki.toRect());
        _speaking->setOqMaydon(_karta->oqQism().translated(-_speaking->pos()));
    }
    if (_ramka) {
        _ramkaYorligi->move(x0 + (en - _ramkaYorligi->width()) / 2,
                            y - _ramkaYorligi->height() / 2 + int(ramkaQalinligi * _z / 2));
        _ramkaYorligi->raise();
    }
    y += kh;

    if (!_variantlar.isEmpty()) {
        y += int(std::round(variantlarOraligi * _z));
        const int oraliq = int(std::round(variantOraligi * _z));
        const int ustun = (en - oraliq) / 2;
        QList<int> qatorlar;
        variantlarBalandligi(en, &qatorlar);
        for (int i = 0; i < _variantlar.size(); ++i) {
            const int q = i / 2;
            const int x = i % 2 == 0 ? x0 : x0 + en - ustun;
            _variantlar[i]->setGeometry(x, y, ustun, qatorlar[q]);
            if (i % 2 == 1 || i + 1 == _variantlar.size())
                y += qatorlar[q] + oraliq;
        }
    }
    setMinimumHeight(kerak);
}

}  // namespace zumrak
