#include "app/exam/exam_qismlari.h"

#include "app/exam/speaking_qoidalari.h"
#include "app/karkas/animatsiya.h"
#include "app/karkas/belgi.h"
#include "app/karkas/egrilar.h"
#include "app/karkas/rasm.h"
#include "app/karkas/yozuv.h"
#include "app/theme/chizuvchilar.h"
#include "app/theme/soya.h"
#include "app/theme/tashqi_soya.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace zumrak {

void sahifaFoni(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, rang::sahifa);
    w->setPalette(pal);
}

MatnUslubi zoomla(MatnUslubi u, qreal z) {
    u.olcham *= z;
    return u;
}

// --- Tenglik -------------------------------------------------------------------------------

Tenglik::Tenglik(int bars, int eng, qreal en, qreal oraliq, QWidget* ota)
    : QWidget(ota), _bars(bars), _eng(eng), _en(en), _oraliq(oraliq) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void Tenglik::setZoom(qreal z) {
    if (z == _z)
        return;
    _z = z;
    setFixedSize(sizeHint());
    update();
}

void Tenglik::setRang(const QColor& rang) {
    if (rang == _rang)
        return;
    _rang = rang;
    update();
}

void Tenglik::setJonli(bool ha) {
    if (ha == jonlimi())
        return;
    if (ha) {
        _takror = new Takrorlovchi(this, {}, examKadrMs);
    } else {
        delete _takror;
        _takror = nullptr;
    }
    update();
}

qreal Tenglik::omil(int i) const { return _takror ? tenglikOmili(_takror->soniya(), i) : 1; }

QSize Tenglik::sizeHint() const {
    return {int(std::ceil((_bars * _en + (_bars - 1) * _oraliq) * _z)),
            int(std::ceil(_eng * _z))};
}

void Tenglik::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_rang);
    const qreal en = _en * _z, oraliq = _oraliq * _z;
    const qreal x0 = (width() - (_bars * en + (_bars - 1) * oraliq)) / 2;
    const qreal orta = height() / 2.0;
    for (int i = 0; i < _bars; ++i) {
        const qreal boy = std::max(en, tenglikBoyi(_eng, i) * _z * omil(i));
        p.drawRoundedRect(QRectF(x0 + i * (en + oraliq), orta - boy / 2, en, boy), en / 2, en / 2);
    }
}

// --- Halqalar ------------------------------------------------------------------------------

namespace {
constexpr qreal halqaOsishi = 1.9;            // the largest scale a ring reaches
constexpr std::array<qreal, 3> halqaKechi{0, 0.55, 1.1};  // each ring's start, s
}  // namespace

void halqaDisklariniChiz(QImage& rasm, QPointF markaz, const std::array<HalqaDiski, 3>& disklar,
                         QColor rang) {
    const float R = float(rang.redF()), G = float(rang.greenF()), B = float(rang.blueF());
    struct Rang {
        float r, g, b, a;
    };
    const Rang asos{0, 0, 0, 0};
    const auto qoy = [&](Rang c, float a) {
        return Rang{R * a + c.r * (1 - a), G * a + c.g * (1 - a), B * a + c.b * (1 - a),
                    a + c.a * (1 - a)};
    };
    const auto piksel = [](Rang c) {
        const auto k = [](float v) { return uint(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
        return qRgba(int(k(c.r)), int(k(c.g)), int(k(c.b)), int(k(c.a)));
    };
    // Where every disc covers a pixel wholly or not at all, its colour is one of eight.
    std::array<QRgb, 8> toliq{};
    for (uint m = 0; m < toliq.size(); ++m) {
        Rang c = asos;
        for (size_t i = 0; i < disklar.size(); ++i)
            if (m & (1u << i))
                c = qoy(c, disklar[i].shaffoflik);
        toliq[m] = piksel(c);
    }
    std::array<float, 3> ichki{}, tashqi{};
    for (size_t i = 0; i < disklar.size(); ++i) {
        const float r = disklar[i].r;
        ichki[i] = r > 0.5f ? (r - 0.5f) * (r - 0.5f) : -1;
        tashqi[i] = (r + 0.5f) * (r + 0.5f);
    }
    const float cx = float(markaz.x()), cy = float(markaz.y());
    const int w = rasm.width();
    for (int y = 0; y < rasm.height(); ++y) {
        auto* qator = reinterpret_cast<QRgb*>(rasm.scanLine(y));
        const float dy = y + 0.5f - cy, dy2 = dy * dy;
        const auto sinf = [&](int x, bool& chekka) {
            const float dx = x + 0.5f - cx, d2 = dx * dx + dy2;
            uint m = 0;
            chekka = false;
            for (size_t i = 0; i < disklar.size(); ++i) {
                if (d2 <= ichki[i])
                    m |= 1u << i;
                else if (d2 < tashqi[i])
                    chekka = true;
            }
            return m;
        };
        // Where a pixel's class (which discs cover it wholly, whether an edge crosses it) can
        // change along the row: at each edge's inner and outer bound, both sides of the centre.
        std::array<int, 4 * 3 + 2> chegaralar{0, w};
        size_t n = 2;
        for (size_t i = 0; i < disklar.size(); ++i)
            for (float r2 : {ichki[i], tashqi[i]}) {
                if (r2 <= dy2)
                    continue;
                const float h = std::sqrt(r2 - dy2);
                chegaralar[n++] = std::clamp(int(std::ceil(cx - h - 0.5f)), 0, w);
                chegaralar[n++] = std::clamp(int(std::floor(cx + h - 0.5f)) + 1, 0, w);
            }
        std::sort(chegaralar.begin(), chegaralar.begin() + n);
        for (size_t j = 0; j + 1 < n; ++j) {
            const int x0 = chegaralar[j], x1 = chegaralar[j + 1];
            if (x0 == x1)
                continue;
            bool chekka0 = false, chekka1 = false;
            const uint m = sinf(x0, chekka0);
            if (!chekka0 && sinf(x1 - 1, chekka1) == m && !chekka1) {
                std::fill(qator + x0, qator + x1, toliq[m]);
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                const float dx = x + 0.5f - cx;
                const float masofa = std::sqrt(dx * dx + dy2);
                Rang c = asos;
                for (const HalqaDiski& d : disklar)
                    c = qoy(c, d.shaffoflik * std::clamp(d.r + 0.5f - masofa, 0.f, 1.f));
                qator[x] = piksel(c);
            }
        }
    }
}

namespace {
// The rings' layer over plain white: it paints the white itself, so nothing beneath it takes
// part in a frame.
class HalqaYuzasi : public QWidget {
public:
    explicit HalqaYuzasi(Halqalar* halqalar) : QWidget(halqalar), _halqalar(halqalar) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), rang::oq);
        p.translate(-pos());
        _halqalar->chiz(p);
    }

private:
    Halqalar* _halqalar;
};
}  // namespace

Halqalar::Halqalar(QWidget* ota) : QWidget(ota) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _yuza = new HalqaYuzasi(this);
    _yuza->hide();
}

QRect Halqalar::maydon(QPointF markaz, qreal d) {
    const qreal r = d * halqaOsishi / 2 + 1;
    return QRectF(markaz.x() - r, markaz.y() - r, 2 * r, 2 * r).toAlignedRect();
}

void Halqalar::setDoira(qreal d) {
    if (d == _d)
        return;
    _d = d;
    qaytaChiz(rect());
}

void Halqalar::setOqMaydon(const QRect& maydon) {
    if (maydon == _oqMaydon)
        return;
    _oqMaydon = maydon;
    yuzaniJoyla();
}

void Halqalar::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    yuzaniJoyla();
}

void Halqalar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    yuzaniJoyla();
}

void Halqalar::yuzaniJoyla() {
    // Only where the parent shows this widget: what lies outside is cut off anyway.
    const QRect oq = _oqMaydon & geometry() & (parentWidget() ? parentWidget()->rect() : QRect());
    _yuza->setGeometry(oq.translated(-pos()));
    _yuza->setVisible(!oq.isEmpty());
}

void Halqalar::setJonli(bool ha) {
    if (ha == jonlimi())
        return;
    if (ha) {
        _takror = new Takrorlovchi(this, [this](double) { kadr(); }, examKadrMs);
        _takror->setOziYangilaydi(true);
    } else {
        delete _takror;
        _takror = nullptr;
        _oldingiJoy = QRect();
    }
    setVisible(ha);
    qaytaChiz(rect());
}

void Halqalar::qaytaChiz(const QRegion& joy) {
    // Qt leaves what an opaque child covers to the child's own repaint.
    update(joy);
    if (!_yuza->isHidden())
        _yuza->update(joy.translated(-_yuza->pos()) & _yuza->rect());
}

QRect Halqalar::halqalarJoyi() const {
    QRect joy;
    if (!_takror)
        return joy;
    const QPointF markaz = QRectF(rect()).center();
    for (qreal kech : halqaKechi) {
        const std::optional<egri::Korinish> k = egri::pulsQiymati(_takror->soniya(), kech);
        const qreal r = _d * (k ? k->masshtab : 1) / 2;
        // One pixel more each side for the anti-aliased edge.
        joy |= QRectF(markaz.x() - r - 1, markaz.y() - r - 1, 2 * r + 2, 2 * r + 2).toAlignedRect();
    }
    return joy & rect();
}

void Halqalar::kadr() {
    // What the rings covered in the last frame and cover in this one; nothing else changes.
    // The rings share a centre, so this is one rectangle, which every fill under it can take
    // without walking a clip region.
    const QRect joy = halqalarJoyi();
    qaytaChiz(joy | _oldingiJoy);
    _oldingiJoy = joy;
}

void Halqalar::chiz(QPainter& p) const {
    if (!_takror)
        return;
    const QRect joy = halqalarJoyi();
    if (joy.isEmpty())
        return;
    const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1;
    const qreal soniya = _takror->soniya();
    if (_rasm.isNull() || _rasmKaliti != RasmKaliti{soniya, _d, dpr, joy}) {
        const QRect piksellar = QRectF(QPointF(joy.topLeft()) * dpr, QSizeF(joy.size()) * dpr)
                                    .toAlignedRect();
        _rasm = QImage(piksellar.size(), QImage::Format_ARGB32_Premultiplied);
        std::array<HalqaDiski, 3> disklar{};
        for (size_t i = 0; i < halqaKechi.size(); ++i) {
            const std::optional<egri::Korinish> k = egri::pulsQiymati(soniya, halqaKechi[i]);
            disklar[i] = {float(_d * (k ? k->masshtab : 1) / 2 * dpr),
                          float(k ? k->shaffoflik : 1)};
        }
        const QPointF markaz = QRectF(rect()).center() * dpr - QPointF(piksellar.topLeft());
        halqaDisklariniChiz(_rasm, markaz, disklar, rang::asosiy);
        _rasm.setDevicePixelRatio(dpr);
        _rasmKaliti = {soniya, _d, dpr, joy};
        _rasmJoyi = QPointF(piksellar.topLeft()) / dpr;
    }
    p.drawImage(_rasmJoyi, _rasm);
}

void Halqalar::paintEvent(QPaintEvent*) {
    if (!_takror)
        return;
    QPainter p(this);
    chiz(p);
}

// --- ExamPill ------------------------------------------------------------------------------

ExamPill::ExamPill(QWidget* ota) : QWidget(ota) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _u = {rang::binafshaOch, rang::asosiy, rang::oq, rang::asosiy};
    _yozuv = new Yozuv({}, tokens::exMatn(700, 14, 1.2), this);
    _yozuv->setMaxQator(1);
    _yozuv->setTekislash(Qt::AlignLeft | Qt::AlignVCenter);
    _nishon = new Yozuv({}, tokens::exMatn(800, 10, 1.2, {.em = 0.06}), this);
    _nishon->setTekislash(Qt::AlignHCenter | Qt::AlignVCenter);
    _nishon->hide();
    setZoom(1);
}

void ExamPill::setMatn(const QString& matn) {
    if (matn == _yozuv->matn() && accessibleName() == matn)
        return;
    _yozuv->setMatn(matn);
    setAccessibleName(matn);
    joyla();
}

QString ExamPill::matn() const { return _yozuv->matn(); }

void ExamPill::setUslub(const Uslub& u) {
    if (u == _u)
        return;
    _u = u;
    setZoom(_z, _boy, _olcham);
    update();
}

void ExamPill::setOldingi(QWidget* w) {
    if (w == _oldingi)
        return;
    delete _oldingi;
    _oldingi = w;
    if (_oldingi) {
        _oldingi->setParent(this);
        _oldingi->show();
    }
    joyla();
}

void ExamPill::setNishon(const QString& matn) {
    if (matn == _nishon->matn() && _nishon->isHidden() == matn.isEmpty())
        return;
    _nishon->setMatn(matn);
    _nishon->setVisible(!matn.isEmpty());
    joyla();
}

QString ExamPill::nishon() const { return !_nishon->isHidden() ? _nishon->matn() : QString(); }

void ExamPill::setZoom(qreal z, qreal boy, qreal olcham) {
    _z = z;
    _boy = boy;
    _olcham = olcham;
    _yozuv->setUslub(tokens::exMatn(700, std::round(olcham * z), 1.2, {.rang = _u.matn}));
    _nishon->setUslub(
        tokens::exMatn(800, std::round(olcham * 0.72 * z), 1.2, {.em = 0.06, .rang = _u.nishonMatn}));
    joyla();
}

QSize ExamPill::sizeHint() const {
    const qreal ich = 14 * _z, oraliq = 8 * _z;
    qreal en = 2 * ich + _yozuv->sizeHint().width();
    if (_oldingi)
        en += _oldingi->width() + oraliq;
    if (!_nishon->isHidden())
        en += oraliq + _nishon->sizeHint().width() + 12 * _z - ich / 2;
    return {int(std::ceil(en)), int(std::round(_boy * _z))};
}

void ExamPill::joyla() {
    const QSize s = sizeHint();
    if (size() != s)
        resize(s);
    const qreal ich = 14 * _z, oraliq = 8 * _z;
    qreal x = ich;
    if (_oldingi) {
        _oldingi->move(int(std::round(x)), (height() - _oldingi->height()) / 2);
        x += _oldingi->width() + oraliq;
    }
    const int matnEni = _yozuv->sizeHint().width();
    _yozuv->setGeometry(int(std::round(x)), 0, matnEni + 1, height());
    x += matnEni + oraliq;
    if (!_nishon->isHidden()) {
        const int nEn = _nishon->sizeHint().width() + int(std::round(12 * _z));
        const int nBoy = int(std::round(height() - 10 * _z));
        _nishon->setGeometry(width() - int(std::round(ich / 2)) - nEn, (height() - nBoy) / 2, nEn,
                             nBoy);
    }
    updateGeometry();
    update();
}

void ExamPill::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla();
}

void ExamPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_u.fon);
    const qreal r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
    if (!_nishon->isHidden()) {
        const QRectF n = QRectF(_nishon->geometry());
        p.setBrush(_u.nishonFon);
        p.drawRoundedRect(n, n.height() / 2, n.height() / 2);
    }
}

// --- ChaqnashQatlami -----------------------------------------------------------------------

ChaqnashQatlami::ChaqnashQatlami(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("chaqnash"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _bir = new BirMartalik(this, int(ExamVaqt::yiqilish));
}

qreal ChaqnashQatlami::shaffoflik() const { return egri::chaqnashQiymati(_bir->qiymat()); }

void ChaqnashQatlami::paintEvent(QPaintEvent*) {
    QPainter p(this);
    ChaqnashChizuvchi{shaffoflik()}.chiz(p, QRectF(rect()));
}

// --- SavolKartasi --------------------------------------------------------------------------

SavolKartasi::SavolKartasi(QWidget* ota) : QWidget(ota) {
    setAttribute(Qt::WA_TranslucentBackground);
    _soya = new TashqiSoya(this, ExSoya::karta, _radius);
}

void SavolKartasi::setOlchamlar(qreal radius, qreal ramkaRadius, qreal qalinlik) {
    _radius = radius;
    _ramkaRadius = ramkaRadius;
    _qalinlik = qalinlik;
    soyaniYangila();
    update();
}

void SavolKartasi::setRamka(bool bor, qreal ulush, const QColor& rang) {
    // Without a frame the share and colour show nowhere: the whole card is not repainted with
    // every tick of the timer for them.
    if (bor == _ramka && (!bor || (ulush == _ulush && rang == _rang)))
        return;
    const bool ozgardi = bor != _ramka;
    _ramka = bor;
    _ulush = ulush;
    _rang = rang;
    if (ozgardi) {
        soyaniYangila();
        update();
        return;
    }
    // Only the frame moved: the card's white inside is the same pixels as before.
    const QRect tik = oqQism();
    const QRect yotiq = oqQism(Qt::Horizontal);
    update(QRegion(rect()) - tik - yotiq);
}

void SavolKartasi::soyaniYangila() { _soya->setRadius(_ramka ? _ramkaRadius : _radius); }

QRectF SavolKartasi::ichki() const {
    const QRectF r(rect());
    return _ramka ? r.adjusted(_qalinlik, _qalinlik, -_qalinlik, -_qalinlik) : r;
}

QRect SavolKartasi::oqQism(Qt::Orientation yonalish) const {
    const QRectF i = ichki();
    const qreal r = _ramka ? std::max<qreal>(0, _ramkaRadius - _qalinlik) : _radius;
    const qreal rx = yonalish == Qt::Vertical ? r : 0, ry = yonalish == Qt::Vertical ? 0 : r;
    const int chap = int(std::ceil(i.left() + rx)) + 1, ong = int(std::floor(i.right() - rx)) - 1;
    const int tepa = int(std::ceil(i.top() + ry)) + 1, past = int(std::floor(i.bottom() - ry)) - 1;
    if (ong <= chap || past <= tepa)
        return {};
    return QRect(QPoint(chap, tepa), QPoint(ong - 1, past - 1));
}

void SavolKartasi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_ramka)
        KonusChizuvchi{_ulush, _rang, _ramkaRadius}.chiz(p, QRectF(rect()));
    p.setPen(Qt::NoPen);
    p.setBrush(rang::oq);
    const qreal r = _ramka ? std::max<qreal>(0, _ramkaRadius - _qalinlik) : _radius;
    p.drawRoundedRect(ichki(), r, r);
}

// --- RamkaYorligi --------------------------------------------------------------------------

namespace {
MatnUslubi ramkaMatni(qreal z) {
    return tokens::exMatn(800, std::round(16 * z), 1.2, {.rang = rang::oq, .raqam = true});
}
}  // namespace

RamkaYorligi::RamkaYorligi(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("ramka-soniya"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RamkaYorligi::setQiymat(const QString& matn, const QColor& rang) {
    if (matn == _matn && rang == _rang)
        return;
    const bool enOzgardi = matn.size() != _matn.size();
    _matn = matn;
    _rang = rang;
    setAccessibleName(matn);
    if (enOzgardi)
        resize(sizeHint());
    update();
}

void RamkaYorligi::setZoom(qreal z) {
    _z = z;
    resize(sizeHint());
    update();
}

QSize RamkaYorligi::sizeHint() const {
    const qreal belgi = 18 * _z, ich = 12 * _z, oraliq = 6 * _z;
    return {int(std::ceil(2 * ich + belgi + oraliq + qatorEni(_matn, ramkaMatni(_z)))),
            int(std::round(32 * _z))};
}

void RamkaYorligi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(rang::oq, 3 * _z));
    p.setBrush(_rang);
    const qreal r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5 * _z, 1.5 * _z, -1.5 * _z, -1.5 * _z), r, r);
    const qreal belgi = 18 * _z, ich = 12 * _z, oraliq = 6 * _z;
    belgiChiz(p, QRectF(ich, (height() - belgi) / 2, belgi, belgi), belgi::taymer,
              {belgi, rang::oq, true, 700});
    const MatnUslubi u = ramkaMatni(_z);
    qatorChiz(p, this, QPointF(ich + belgi + oraliq, (height() - u.qatorBalandligi()) / 2), _matn,
              u, rang::oq);
}

// --- Chip ----------------------------------------------------------------------------------

Chip::Chip(const QString& rasm, const QString& matn, QWidget* ota) : QWidget(ota), _rasm(rasm) {
    setAttribute(Qt::WA_TranslucentBackground);
    _yozuv = new Yozuv(matn, {}, this);
    _yozuv->setMaxQator(1);
    _yozuv->setTekislash(Qt::AlignLeft | Qt::AlignVCenter);
    _soya = new TashqiSoya(this, ExSoya::chip, 20);
    setAccessibleName(matn);
    setZoom(1);
}

Chip::Chip(char32_t belgi, const QColor& rang, const QString& matn, QWidget* ota)
    : Chip(QString(), matn, ota) {
    _belgi = belgi;
    _matnRangi = _belgiRangi = rang;
    setZoom(_z, _boy, _olcham, _vazn);
}

QString Chip::matn() const { return _yozuv->matn(); }

void Chip::setMatn(const QString& matn) {
    _yozuv->setMatn(matn);
    setAccessibleName(matn);
    joyla();
}

void Chip::setZoom(qreal z, qreal boy, qreal olcham, int vazn) {
    _z = z;
    _boy = boy;
    _olcham = olcham;
    _vazn = vazn;
    _yozuv->setUslub(tokens::exMatn(vazn, std::round(olcham * z), 1.2, {.rang = _matnRangi}));
    joyla();
}

void Chip::setRanglar(const QColor& fon, const QColor& matn, const QColor& belgi) {
    _fon = fon;
    _matnRangi = matn;
    _belgiRangi = belgi;
    setZoom(_z, _boy, _olcham, _vazn);
    update();
}

void Chip::setSoyasiz() { _soya->setYoqilgan(false); }

QSize Chip::sizeHint() const {
    const qreal boy = std::round(_boy * _z);
    const qreal ich = boy * 0.4, belgi = boy * 0.6, oraliq = boy * 0.22;
    const qreal bosh = (_rasm.isEmpty() && !_belgi) ? 0 : belgi + oraliq;
    return {int(std::ceil(2 * ich + bosh + _yozuv->sizeHint().width())), int(boy)};
}

void Chip::joyla() {
    const QSize s = sizeHint();
    if (size() != s)
        resize(s);
    const qreal boy = height(), ich = boy * 0.4, belgi = boy * 0.6, oraliq = boy * 0.22;
    const qreal bosh = (_rasm.isEmpty() && !_belgi) ? 0 : belgi + oraliq;
    _yozuv->setGeometry(int(std::round(ich + bosh)), 0, _yozuv->sizeHint().width() + 1, height());
    _soya->setRadius(boy / 2);
    updateGeometry();
    update();
}

void Chip::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla();
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_fon);
    const qreal boy = height(), r = boy / 2;
    p.drawRoundedRect(QRectF(rect()), r, r);
    const qreal ich = boy * 0.4, belgi = boy * 0.6;
    const QRectF quti(ich - boy * 0.08, (boy - belgi) / 2, belgi, belgi);
    if (!_rasm.isEmpty())
        rasmChiz(p, quti, _rasm);
    else if (_belgi)
        belgiChiz(p, quti, _belgi, {belgi * 0.85, _belgiRangi, true, 400});
}

}  // namespace zumrak
