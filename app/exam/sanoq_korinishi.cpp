#include "app/exam/sanoq_korinishi.h"

#include "app/exam/exam_qismlari.h"
#include "app/exam/savol_qoidalari.h"
#include "app/karkas/animatsiya.h"
#include "app/karkas/aylanuvchi.h"
#include "app/karkas/egrilar.h"
#include "app/karkas/rasm.h"
#include "app/karkas/yozuv.h"
#include "app/theme/belgi_kodlari.h"
#include "app/theme/rang.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zumrak {

namespace {
//  | sanoqChet | picture | sanoqOraliq | column (≤ sanoqUstunEni) | sanoqChet |
constexpr int sanoqChet = 40;
constexpr int sanoqOraliq = 48;
constexpr int sanoqUstunEni = 480;
constexpr int diskOlchami = 128;
constexpr int sanoqPopMs = 500;
//  | izohIch | spinner | izohOraliq | title over the reason | izohIch |, izohIch above and below
constexpr int izohIch = 16;
constexpr int izohOraliq = 12;
constexpr int izohRadius = 18;
constexpr int spinnerOlchami = 22;
constexpr int diskdanIzohga = 24;
}  // namespace

// The note under the digit while the start waits for an earlier exam's verdict: a spinner, what
// is happening, and why the verdict has not got through yet, on a white card.
class SanoqKorinishi::Izoh : public QWidget {
public:
    explicit Izoh(QWidget* ota) : QWidget(ota) {
        setObjectName(QStringLiteral("sanoq-oldingi-hukm"));
        setAttribute(Qt::WA_TranslucentBackground);
        _aylanuvchi = new ExamAylanuvchi(spinnerOlchami, 2.5, rang::asosiy, rang::binafshaIz, this);
        _sarlavha = new Yozuv(QStringLiteral("Oldingi exam natijasi serverga yuborilmoqda…"),
                              tokens::exMatn(700, 15, 1.3, {.rang = rang::matn}), this);
        _sarlavha->setObjectName(QStringLiteral("sanoq-oldingi-hukm-sarlavha"));
        _sabab = new Yozuv({}, tokens::exMatn(600, 13.5, 1.35, {.rang = rang::qizilMatn}), this);
        _sabab->setObjectName(QStringLiteral("sanoq-oldingi-hukm-sababi"));
        _sabab->setMaxQator(3);
    }
    void setSabab(const QString& sabab) {
        _sabab->setMatn(sabab.isEmpty() ? QString() : QStringLiteral("Qayta urinilmoqda. ") + sabab);
        _sabab->setVisible(!sabab.isEmpty());
        setAccessibleName(_sarlavha->matn());
        setAccessibleDescription(_sabab->matn());
    }
    // Lays the note out `en` wide; returns its height.
    int joyla(int en) {
        const int matnEn = std::max(0, en - 2 * izohIch - spinnerOlchami - izohOraliq);
        const int sarlavhaBoy = _sarlavha->heightForWidth(matnEn);
        const int sababBoy = !_sabab->isHidden() ? _sabab->heightForWidth(matnEn) + 4 : 0;
        const int boy = std::max(spinnerOlchami, sarlavhaBoy + sababBoy) + 2 * izohIch;
        const int x = izohIch + spinnerOlchami + izohOraliq;
        _aylanuvchi->setGeometry(izohIch, izohIch, spinnerOlchami, spinnerOlchami);
        _sarlavha->setGeometry(x, izohIch, matnEn, sarlavhaBoy);
        _sabab->setGeometry(x, izohIch + sarlavhaBoy + 4, matnEn, std::max(0, sababBoy - 4));
        resize(en, boy);
        return boy;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(rang::oq);
        p.drawRoundedRect(QRectF(rect()), izohRadius, izohRadius);
    }

private:
    ExamAylanuvchi* _aylanuvchi;
    Yozuv* _sarlavha;
    Yozuv* _sabab;
};

// The purple disc with the digit, popping in (scale and opacity) whenever the digit changes.
class SanoqKorinishi::Disk : public QWidget {
public:
    explicit Disk(QWidget* ota) : QWidget(ota) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Room for the pop's overshoot past full size.
        setFixedSize(diskOlchami + 24, diskOlchami + 24);
        _pop = new BirMartalik(this, sanoqPopMs);
    }
    void setRaqam(int r) {
        if (r == _raqam)
            return;
        _raqam = r;
        setObjectName(QStringLiteral("sanoq-%1").arg(r));
        setAccessibleName(QString::number(r));
        _pop->qaytaBoshla();
    }
    egri::Korinish korinish() const { return egri::popQiymati(_pop->qiymat()); }

protected:
    void paintEvent(QPaintEvent*) override {
        const egri::Korinish k = korinish();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(k.shaffoflik);
        p.translate(QRectF(rect()).center());
        p.scale(k.masshtab, k.masshtab);
        p.setPen(Qt::NoPen);
        p.setBrush(rang::asosiy);
        const qreal r = diskOlchami / 2.0;
        p.drawEllipse(QPointF(0, 0), r, r);
        const MatnUslubi u = tokens::exMatn(800, 64, 1, {.rang = rang::oq, .raqam = true});
        const QString m = QString::number(_raqam);
        const qreal en = qatorEni(m, u);
        p.setFont(u.shrift());
        p.setPen(rang::oq);
        // Centred by the digits' own height so the number sits in the disc's middle.
        const QFontMetricsF o(u.shrift());
        const QRectF siyoh = o.tightBoundingRect(m);
        p.drawText(QPointF(-en / 2, -siyoh.center().y()), m);
    }

private:
    int _raqam = 0;
    BirMartalik* _pop;
};

SanoqKorinishi::SanoqKorinishi(const Oquvchi& oquvchi, const Qoidalar& qoidalar, QWidget* ota)
    : QWidget(ota), _ism(oquvchi.fullName) {
    setObjectName(QStringLiteral("sanoq"));
    sahifaFoni(this);
    _rasm = new Rasm(sanoqRasmi(oquvchi.fullName), 0, 0, RasmSigishi::ichida, Qt::AlignCenter,
                     this);
    const std::optional<QadamTuri> tur =
        oquvchi.step ? std::optional<QadamTuri>(oquvchi.step->type) : std::nullopt;
    auto* qadam = new Chip(rasm(tur), qadamMatni(oquvchi.step), this);
    qadam->setObjectName(QStringLiteral("sanoq-qadam"));
    qadam->setZoom(1, 40, 15, 700);
    _qadam = qadam;
    _salom = new Yozuv(salomMatni(oquvchi.fullName), {}, this);
    _salom->setObjectName(QStringLiteral("sanoq-salom"));

    auto* xato = new Chip(belgi::yurak, rang::qizil, xatoQoidasi(qoidalar), this);
    xato->setRanglar(rang::oq, rang::qizilMatn, rang::qizil);
    auto* vaqt = new Chip(belgi::taymer, rang::asosiy, vaqtQoidasi(qoidalar), this);
    vaqt->setRanglar(rang::oq, rang::matnPill, rang::asosiy);
    auto* ayt = new Chip(belgi::mikrofon, rang::asosiy, QStringLiteral("Ayting yoki bosing"), this);
    ayt->setRanglar(rang::oq, rang::matnPill, rang::asosiy);
    _qoidalar = {xato, vaqt, ayt};

    _disk = new Disk(this);
    _izoh = new Izoh(this);
    _izoh->hide();
    setRaqam(3);
}

void SanoqKorinishi::setOldingiHukm(const std::optional<QString>& sabab) {
    if (sabab == _oldingiHukm) return;
    _oldingiHukm = sabab;
    if (sabab) _izoh->setSabab(*sabab);
    _izoh->setVisible(sabab.has_value());
    joyla();
}

QWidget* SanoqKorinishi::oldingiHukmIzohi() const { return _izoh->isHidden() ? nullptr : _izoh; }

void SanoqKorinishi::setRaqam(int raqam) {
    if (raqam == _raqam)
        return;
    _raqam = raqam;
    _disk->setRaqam(raqam);
}

void SanoqKorinishi::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla();
}

void SanoqKorinishi::joyla() {
    const QSize rasmOlcham = sanoqRasmOlchami(QSizeF(size()));
    const int salomOlcham = salomOlchami(width());
    _salom->setUslub(tokens::exMatn(800, salomOlcham, 1.08, {.em = -0.03, .rang = rang::matn}));

    const int ustun = std::min(sanoqUstunEni, std::max(260, width() - 2 * sanoqChet - sanoqOraliq -
                                                           rasmOlcham.width()));
    // The column's rows: chip, greeting, the rule chips flowing in rows, the disc.
    const int salomBoy = _salom->heightForWidth(ustun);
    QList<QRect> qoidaJoyi;
    int x = 0, y = 0, qatorBoy = 0;
    for (QWidget* q : _qoidalar) {
        const QSize s = q->sizeHint();
        if (x > 0 && x + s.width() > ustun) {
            x = 0;
            y += qatorBoy + 10;
            qatorBoy = 0;
        }
        qoidaJoyi.append(QRect(QPoint(x, y), s));
        x += s.width() + 10;
        qatorBoy = std::max(qatorBoy, s.height());
    }
    const int qoidaBoy = y + qatorBoy;
    const int diskYoyilishi = (_disk->height() - diskOlchami) / 2;
    const int izohBoy = !_izoh->isHidden() ? _izoh->joyla(ustun) + diskdanIzohga : 0;
    const int ustunBoy =
        _qadam->height() + 22 + salomBoy + 26 + qoidaBoy + 34 + diskOlchami + izohBoy;

    const int jamiEn = rasmOlcham.width() + sanoqOraliq + ustun;
    const int x0 = std::max(sanoqChet, (width() - jamiEn) / 2);
    const int jamiBoy = std::max(rasmOlcham.height(), ustunBoy);
    const int y0 = std::max(24, (height() - jamiBoy) / 2);

    _rasm->setGeometry(x0, y0 + (jamiBoy - rasmOlcham.height()) / 2, rasmOlcham.width(),
                       rasmOlcham.height());
    const int ux = x0 + rasmOlcham.width() + sanoqOraliq;
    int uy = y0 + (jamiBoy - ustunBoy) / 2;
    _qadam->move(ux, uy);
    _qadam->setVisible(!static_cast<Chip*>(_qadam)->matn().isEmpty());
    uy += _qadam->height() + 22;
    _salom->setGeometry(ux, uy, ustun, salomBoy);
    uy += salomBoy + 26;
    for (int i = 0; i < _qoidalar.size(); ++i)
        _qoidalar[i]->setGeometry(qoidaJoyi[i].translated(ux, uy));
    uy += qoidaBoy + 34;
    _disk->move(ux - diskYoyilishi, uy - diskYoyilishi);
    uy += diskOlchami + diskdanIzohga;
    _izoh->move(ux, uy);
}

}  // namespace zumrak
