#include "app/exam/natija_korinishi.h"

#include "app/core/ism.h"
#include "app/exam/exam_qismlari.h"
#include "app/exam/savol_qoidalari.h"
#include "app/exam/speaking_qoidalari.h"
#include "app/karkas/animatsiya.h"
#include "app/karkas/asosiy_tugma.h"
#include "app/karkas/belgi.h"
#include "app/karkas/egrilar.h"
#include "app/karkas/hover.h"
#include "app/karkas/rasm.h"
#include "app/karkas/yozuv.h"
#include "app/karkas/yupqa_aylantirgich.h"
#include "app/theme/rang.h"
#include "app/theme/rasmlar.h"
#include "app/theme/soya.h"
#include "app/theme/tashqi_soya.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zumrak {

namespace {

constexpr int popMs = 600;
constexpr qreal ustunEni = 520;  // every block of the right pane, × r
constexpr qreal chapEngKam = 380;

// A white card with a shadow: a big number over its caption.
class RaqamPlitka : public QWidget {
public:
    RaqamPlitka(QString raqam, QString izoh, QWidget* ota)
        : QWidget(ota), _raqam(std::move(raqam)), _izoh(std::move(izoh)) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAccessibleName(_raqam + QLatin1Char(' ') + _izoh);
        _soya = new TashqiSoya(this, ExSoya::karta, 20);
    }
    void setRaqam(const QString& r) {
        if (r == _raqam)
            return;
        _raqam = r;
        setAccessibleName(_raqam + QLatin1Char(' ') + _izoh);
        update();
    }
    void setZoom(qreal r) {
        _r = r;
        _soya->setRadius(20 * r);
        update();
    }
    const QString& raqam() const { return _raqam; }
    const QString& izoh() const { return _izoh; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(rang::oq);
        p.drawRoundedRect(QRectF(rect()), 20 * _r, 20 * _r);
        const MatnUslubi ru =
            tokens::exMatn(800, std::round(36 * _r), 1.1, {.rang = rang::matn, .raqam = true});
        const MatnUslubi iu = tokens::exMatn(600, std::round(13 * _r), 1.3, {.rang = rang::matnIkkinchi});
        const qreal x = 20 * _r;
        const qreal jami = ru.qatorBalandligi() + 2 * _r + iu.qatorBalandligi();
        const qreal y = (height() - jami) / 2;
        qatorChiz(p, this, QPointF(x, y), _raqam, ru, rang::matn);
        qatorChiz(p, this, QPointF(x, y + ru.qatorBalandligi() + 2 * _r), _izoh, iu,
                  rang::matnIkkinchi);
    }

private:
    QString _raqam, _izoh;
    qreal _r = 1;
    TashqiSoya* _soya;
};

// A picture and a line of text.
class MalumotQatoriKorinishi : public QWidget {
public:
    MalumotQatoriKorinishi(const MalumotQatori& q, QWidget* ota) : QWidget(ota), _q(q) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(q.matn);
        _yozuv = new Yozuv(q.matn, {}, this);
        _yozuv->setTekislash(Qt::AlignLeft | Qt::AlignVCenter);
    }
    void setZoom(qreal r, int en) {
        _r = r;
        _yozuv->setUslub(tokens::exMatn(600, std::round(15 * r), 1.35, {.rang = rang::matn}));
        const int rasm = int(std::round(30 * r)), oraliq = int(std::round(12 * r));
        const int matnBoy = _yozuv->heightForWidth(en - rasm - oraliq);
        setFixedSize(en, std::max(rasm, matnBoy));
        _yozuv->setGeometry(rasm + oraliq, 0, en - rasm - oraliq, height());
    }
    const QString& matn() const { return _q.matn; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal rasm = std::round(30 * _r);
        rasmChiz(p, QRectF(0, (height() - rasm) / 2, rasm, rasm), _q.rasm);
    }

private:
    MalumotQatori _q;
    qreal _r = 1;
    Yozuv* _yozuv;
};

// The card naming the student's next step.
class KeyingiKarta : public QWidget {
public:
    KeyingiKarta(const KeyingiQadam& k, QWidget* ota)
        : QWidget(ota), _rasm(keyingiRasmi(k)), _matn(keyingiMatni(k)) {
        setObjectName(QStringLiteral("keyingi-karta"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAccessibleName(QStringLiteral("Keyingi navbat ") + _matn);
        _soya = new TashqiSoya(this, ExSoya::karta, 20);
    }
    void setZoom(qreal r, int en) {
        _r = r;
        _soya->setRadius(20 * r);
        setFixedSize(en, int(std::round(84 * r)));
        update();
    }
    const QString& matn() const { return _matn; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal r = _r;
        p.setPen(Qt::NoPen);
        p.setBrush(rang::oq);
        p.drawRoundedRect(QRectF(rect()), 20 * r, 20 * r);
        //  | 16 | picture 52 | 14 | caption over step | 12 | badge | 18 |
        const qreal rasm = 52 * r;
        rasmChiz(p, QRectF(16 * r, (height() - rasm) / 2, rasm, rasm), _rasm);
        const MatnUslubi nu = tokens::exMatn(800, std::round(11 * r), 1.2,
                                             {.em = 0.06, .rang = rang::toqsariqMatn});
        const QString nishon = QStringLiteral("EXAM TALAB");
        const qreal nEn = qatorEni(nishon, nu) + 20 * r, nBoy = 26 * r;
        const QRectF n(width() - 18 * r - nEn, (height() - nBoy) / 2, nEn, nBoy);
        p.setBrush(rang::toqsariqOch);
        p.drawRoundedRect(n, nBoy / 2, nBoy / 2);
        qatorChiz(p, this, QPointF(n.left() + 10 * r, n.center().y() - nu.qatorBalandligi() / 2),
                  nishon, nu, rang::toqsariqMatn);
        const MatnUslubi iu = tokens::exMatn(700, std::round(12 * r), 1.3, {.rang = rang::matnIkkinchi});
        const MatnUslubi mu = tokens::exMatn(800, std::round(18 * r), 1.25, {.rang = rang::matn});
        const qreal x = 16 * r + rasm + 14 * r;
        const qreal jami = iu.qatorBalandligi() + 2 * r + mu.qatorBalandligi();
        const qreal y = (height() - jami) / 2;
        qatorChiz(p, this, QPointF(x, y), QStringLiteral("Keyingi navbat"), iu, rang::matnIkkinchi);
        // The step's line, cut short with "…" before the badge.
        const qreal eng = n.left() - 12 * r - x;
        const QString m = QFontMetricsF(mu.shrift()).elidedText(_matn, Qt::ElideRight, eng);
        qatorChiz(p, this, QPointF(x, y + iu.qatorBalandligi() + 2 * r), m, mu, rang::matn);
    }

private:
    QString _rasm, _matn;
    qreal _r = 1;
    TashqiSoya* _soya;
};

// A text button: an optional icon and a purple label, darker under the pointer.
class MatnTugma : public Bos {
public:
    MatnTugma(const QString& matn, char32_t belgi, Amal amal, QWidget* ota)
        : Bos(nullptr, std::move(amal), matn, ota), _belgi(belgi) {
        setObjectName(QStringLiteral("matn-tugma"));
        _hover = new Hover(this);
    }
    void setZoom(qreal r) {
        _r = r;
        setFixedHeight(int(std::round(44 * r)));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor r = _hover->ustida() || klaviaturaFokusida() ? rang::asosiyHover : rang::asosiy;
        if (_hover->ustida() || klaviaturaFokusida()) {
            p.setPen(Qt::NoPen);
            p.setBrush(rang::binafshaXira);
            p.drawRoundedRect(QRectF(rect()), 14 * _r, 14 * _r);
        }
        const MatnUslubi u = tokens::exMatn(700, std::round(16 * _r), 1.2, {.rang = r});
        const qreal b = _belgi ? 20 * _r : 0, oraliq = _belgi ? 8 * _r : 0;
        const qreal en = b + oraliq + qatorEni(yorliq(), u);
        const qreal x = (width() - en) / 2, orta = height() / 2.0;
        if (_belgi)
            belgiChiz(p, QRectF(x, orta - b / 2, b, b), _belgi, {b, r, false, 700});
        qatorChiz(p, this, QPointF(x + b + oraliq, orta - u.qatorBalandligi() / 2), yorliq(), u, r);
    }

private:
    char32_t _belgi;
    qreal _r = 1;
    Hover* _hover;
};

// The automatic-return bar: a grey track filled by the time left, and its text.
class QaytishChizigi : public QWidget {
public:
    explicit QaytishChizigi(QWidget* ota) : QWidget(ota) {
        setObjectName(QStringLiteral("qaytish"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setQiymat(qreal ulush, const QString& matn) {
        if (ulush == _ulush && matn == _matn)
            return;
        _ulush = ulush;
        _matn = matn;
        setAccessibleName(matn);
        update();
    }
    void setZoom(qreal r, int en) {
        _r = r;
        setFixedSize(en, int(std::round(22 * r)));
    }
    const QString& matn() const { return _matn; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const MatnUslubi u =
            tokens::exMatn(600, std::round(13 * _r), 1.3, {.rang = rang::matnIkkinchi, .raqam = true});
        const qreal matnEni = std::max(qatorEni(_matn, u), qatorEni(QStringLiteral("Tasdiq oynasi · 12 s"), u));
        const qreal yol = 6 * _r;
        const QRectF iz(0, (height() - yol) / 2, width() - matnEni - 14 * _r, yol);
        p.setPen(Qt::NoPen);
        p.setBrush(rang::kulrangIz);
        p.drawRoundedRect(iz, yol / 2, yol / 2);
        if (_ulush > 0) {
            p.setBrush(rang::asosiy);
            p.drawRoundedRect(QRectF(iz.left(), iz.top(), std::max(yol, iz.width() * _ulush), yol),
                              yol / 2, yol / 2);
        }
        // The track keeps room for the longest text, so it never jumps; the text ends flush right.
        qatorChiz(p, this,
                  QPointF(width() - qatorEni(_matn, u), (height() - u.qatorBalandligi()) / 2),
                  _matn, u, rang::matnIkkinchi);
    }

private:
    qreal _ulush = 1, _r = 1;
    QString _matn;
};

}  // namespace

// --- the left pane -------------------------------------------------------------------------

class NatijaKorinishi::Chap : public QWidget {
public:
    Chap(bool otdi, const QString& ism, QWidget* ota)
        : QWidget(ota), _otdi(otdi), _rasm(natijaRasmi(otdi, ism)) {
        setObjectName(QStringLiteral("natija-chap"));
        _rasmQatlam = new QWidget(this);
        _rasmQatlam->setAttribute(Qt::WA_TransparentForMouseEvents);
        _rasmQatlam->installEventFilter(this);
        _pop = new BirMartalik(_rasmQatlam, popMs);
        _pufak = new QWidget(this);
        _pufak->setObjectName(QStringLiteral("natija-pufak"));
        _pufak->setAttribute(Qt::WA_TranslucentBackground);
        _pufak->installEventFilter(this);
        _pufakSoya = new TashqiSoya(_pufak, ExSoya::css(QStringLiteral("0 10px 24px rgba(20,10,60,.18)")), 22);
        _ism = new Yozuv(qisqaIsm(ism) + QLatin1Char(','), {}, _pufak);
        _ism->setMaxQator(1);
        _izoh = new Yozuv(pufakIzohi(otdi), {}, _pufak);
    }
    const QString& rasmYoli() const { return _rasm; }
    QString pufakMatni() const { return _ism->matn() + QLatin1Char(' ') + _izoh->matn(); }

    void setZoom(qreal r) {
        _r = r;
        _ism->setUslub(tokens::exMatn(800, std::round(24 * r), 1.2, {.em = -0.01, .rang = rang::matn}));
        _izoh->setUslub(tokens::exMatn(600, std::round(17 * r), 1.3, {.rang = rang::matnIkkinchi}));
        _pufakSoya->setRadius(22 * r);
        joyla();
    }

protected:
    void resizeEvent(QResizeEvent*) override { joyla(); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), _otdi ? rang::binafshaOch : rang::qizilOch);
        // The large circle behind the child.
        const QRectF r = QRectF(_rasmQatlam->geometry());
        const qreal d = std::min(width() * 0.78, r.height() * 0.95);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(QPointF(r.center().x(), r.bottom() - d / 2 - r.height() * 0.02), d / 2, d / 2);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint)
            return false;
        if (o == _rasmQatlam) {
            QPainter p(_rasmQatlam);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const egri::Korinish k = egri::popQiymati(_pop->qiymat());
            const QRectF r(_rasmQatlam->rect());
            p.setOpacity(k.shaffoflik);
            // Grows from its feet.
            p.translate(r.center().x(), r.bottom());
            p.scale(k.masshtab, k.masshtab);
            p.translate(-r.center().x(), -r.bottom());
            rasmChiz(p, r, _rasm, RasmSigishi::ichida, Qt::AlignHCenter | Qt::AlignBottom);
            return true;
        }
        if (o == _pufak) {
            QPainter p(_pufak);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(rang::oq);
            p.drawRoundedRect(QRectF(_pufak->rect()), 22 * _r, 22 * _r);
            return true;
        }
        return false;
    }

private:
    void joyla() {
        const QSizeF quti = natijaRasmQutisi(QSizeF(size()));
        const QSize rasm = rasmOlchami(_rasm);
        // The picture contained in its box, standing on the pane's bottom edge.
        const qreal s = std::min(quti.width() / rasm.width(), quti.height() / rasm.height());
        const QSizeF o(rasm.width() * s, rasm.height() * s);
        // Room for the pop's overshoot above it.
        _rasmQatlam->setGeometry(QRectF((width() - o.width()) / 2, height() - o.height(),
                                        o.width(), o.height())
                                     .toAlignedRect());
        const qreal r = _r;
        const int ich = int(std::round(22 * r));
        const int en = std::min(int(std::round(340 * r)), width() - int(64 * r));
        const int matnEn = en - 2 * ich;
        const int ib = int(std::ceil(_ism->uslub().qatorBalandligi()));
        const int zb = _izoh->heightForWidth(matnEn);
        const int boy = ich * 2 + ib + int(4 * r) + zb;
        // Beside the child's head, as if the child said it.
        const QRect rasmJoyi = _rasmQatlam->geometry();
        const int x = std::max(int(std::round(32 * r)),
                               std::min(rasmJoyi.left() - rasmJoyi.width() / 10, width() - en - 16));
        const int y = std::max(int(std::round(32 * r)),
                               rasmJoyi.top() - boy + rasmJoyi.height() / 10);
        _pufak->setGeometry(x, y, en, boy);
        _ism->setGeometry(ich, ich, matnEn, ib);
        _izoh->setGeometry(ich, ich + ib + int(4 * r), matnEn, zb);
        _pufak->raise();
        update();
    }

    bool _otdi;
    QString _rasm;
    qreal _r = 1;
    QWidget* _rasmQatlam;
    BirMartalik* _pop;
    QWidget* _pufak;
    TashqiSoya* _pufakSoya;
    Yozuv* _ism;
    Yozuv* _izoh;
};

// --- the right pane ------------------------------------------------------------------------

class NatijaKorinishi::Ong : public QWidget {
public:
    Ong(const ExamHolati& h, const ExamNatijasi& n, ExamAmallari amallar, QWidget* ota)
        : QWidget(ota), _natija(n), _amallar(std::move(amallar)) {
        setObjectName(QStringLiteral("natija-ong"));
        const std::optional<QadamTuri> tur =
            h.oquvchi.step ? std::optional<QadamTuri>(h.oquvchi.step->type) : std::nullopt;
        _qadam = new Chip(rasm(tur), qadamMatni(h.oquvchi.step), this);
        _qadam->setObjectName(QStringLiteral("natija-qadam"));
        _qadam->setVisible(h.oquvchi.step.has_value());
        _sarlavha = new Yozuv(natijaSarlavhasi(n), {}, this);
        _sarlavha->setObjectName(QStringLiteral("natija-sarlavha"));
        _sarlavha->setMaxQator(2);
        _natijaChip = new Chip(n.otdi ? belgi::togri : belgi::undov,
                               n.otdi ? rang::yashil : rang::qizil,
                               n.otdi ? QStringLiteral("O'TDI") : QStringLiteral("YIQILDI"), this);
        _natijaChip->setObjectName(QStringLiteral("natija-chip"));
        _natijaChip->setRanglar(n.otdi ? rang::yashilOch : rang::qizilOch,
                                n.otdi ? rang::yashilMatn : rang::qizilMatn,
                                n.otdi ? rang::yashil : rang::qizil);
        _natijaChip->setSoyasiz();
        _togri = new RaqamPlitka(QString::number(n.correctCount) + QStringLiteral(" / ") +
                                     QString::number(n.totalQuestions),
                                 togriIzohi(n.otdi), this);
        _togri->setObjectName(QStringLiteral("plitka-togri"));
        _vaqt = new RaqamPlitka(vaqtMatni(qint64(h.davomiylikSoniya) * 1000),
                                QStringLiteral("vaqt"), this);
        _vaqt->setObjectName(QStringLiteral("plitka-vaqt"));
        for (const MalumotQatori& q : malumotQatorlari(n))
            _malumotlar.append(new MalumotQatoriKorinishi(q, this));
        if (n.next)
            _keyingi = new KeyingiKarta(*n.next, this);
        if (n.next)
            _royxatga = new MatnTugma(QStringLiteral("Ro'yxatga"), 0,
                                      [a = _amallar] { a.natijadanChiq(false, false); }, this);
        if (!n.otdi)
            _qayta = new MatnTugma(QStringLiteral("Qayta topshirish"), belgi::qayta,
                                   [a = _amallar] { a.natijadanChiq(false, true); }, this);
        _qaytish = new QaytishChizigi(this);
        yangila(h);
    }

    void yangila(const ExamHolati& h) {
        _qaytish->setQiymat(qaytishUlushi(h.natijaQoldiMs), qaytishMatni(_natija, h.natijaQoldiMs));
        _vaqt->setRaqam(vaqtMatni(qint64(h.davomiylikSoniya) * 1000));
    }

    QList<Bos*> matnTugmalari() const {
        QList<Bos*> t;
        if (_royxatga)
            t << _royxatga;
        if (_qayta)
            t << _qayta;
        return t;
    }
    AsosiyTugma* asosiy() const { return _asosiy; }
    QString qaytishMatni_() const { return _qaytish->matn(); }

    // Lays the blocks out for a pane `en` wide at least `boy` high; the column's height.
    int joyla(qreal r, int en, int boy) {
        const int bw = std::min(int(std::round(ustunEni * r)), en - int(std::round(64 * r)));
        if (r != _r || !_asosiy) {
            _r = r;
            tugmaniQur();
        }
        const int g = int(std::round(18 * r));
        _qadam->setZoom(r, 40, 15, 700);
        _sarlavha->setUslub(
            tokens::exMatn(800, std::round(52 * r), 1.08, {.em = -0.03, .rang = rang::matn}));
        _natijaChip->setZoom(r, 36, 14, 800);
        _togri->setZoom(r);
        _vaqt->setZoom(r);
        for (auto* m : _malumotlar)
            static_cast<MalumotQatoriKorinishi*>(m)->setZoom(r, bw);
        if (_keyingi)
            static_cast<KeyingiKarta*>(_keyingi)->setZoom(r, bw);
        for (Bos* t : matnTugmalari())
            static_cast<MatnTugma*>(t)->setZoom(r);
        _qaytish->setZoom(r, bw);

        const int sb = _sarlavha->heightForWidth(bw);
        const int plitka = int(std::round(92 * r));
        int jami = 0;
        if (!_qadam->isHidden())
            jami += _qadam->height() + g;
        jami += sb + int(10 * r) + _natijaChip->height() + g + plitka + g;
        for (auto* m : _malumotlar)
            jami += m->height() + int(10 * r);
        jami += g - int(10 * r);
        if (_keyingi)
            jami += _keyingi->height() + g;
        jami += _asosiy->height();
        for (Bos* t : matnTugmalari())
            jami += int(6 * r) + t->height();
        jami += g + _qaytish->height();

        const int x = (en - bw) / 2;
        int y = std::max(int(std::round(32 * r)), (boy - jami) / 2);
        if (!_qadam->isHidden()) {
            _qadam->move(x, y);
            y += _qadam->height() + g;
        }
        _sarlavha->setGeometry(x, y, bw, sb);
        y += sb + int(10 * r);
        _natijaChip->move(x, y);
        y += _natijaChip->height() + g;
        const int pen = (bw - int(std::round(14 * r))) / 2;
        _togri->setGeometry(x, y, pen, plitka);
        _vaqt->setGeometry(x + bw - pen, y, pen, plitka);
        y += plitka + g;
        for (auto* m : _malumotlar) {
            m->move(x, y);
            y += m->height() + int(10 * r);
        }
        y += g - int(10 * r);
        if (_keyingi) {
            _keyingi->move(x, y);
            y += _keyingi->height() + g;
        }
        _asosiy->setGeometry(x, y, bw, _asosiy->height());
        y += _asosiy->height();
        for (Bos* t : matnTugmalari()) {
            y += int(6 * r);
            t->setGeometry(x, y, bw, t->height());
            y += t->height();
        }
        y += g;
        _qaytish->move(x, y);
        y += _qaytish->height();
        return jami + 2 * int(std::round(32 * r));
    }

private:
    void tugmaniQur() {
        delete _asosiy;
        _asosiy = nullptr;
        auto st = std::make_unique<TugmaUslubi>();
        st->balandlik = int(std::round(olcham::tugmaBalandligi * _r));
        st->radius = int(std::round(olcham::tugmaRadiusi * _r));
        st->yorliq.olcham = std::round(17 * _r);
        st->belgi.olcham = std::round(olcham::tugmaBelgisi * _r);
        _asosiy = new AsosiyTugma(asosiyTugmaMatni(_natija), belgi::oldinga,
                                  [a = _amallar] { a.natijadanChiq(true, false); }, true,
                                  nullptr, *st, this);
        _asosiy->setObjectName(QStringLiteral("natija-asosiy"));
        _asosiy->setFixedHeight(st->balandlik);
        _asosiy->show();
        // The style outlives every button made with it.
        _uslublar.push_back(std::move(st));
    }

    ExamNatijasi _natija;
    ExamAmallari _amallar;
    qreal _r = 0;
    Chip* _qadam;
    Yozuv* _sarlavha;
    Chip* _natijaChip;
    RaqamPlitka* _togri;
    RaqamPlitka* _vaqt;
    QList<QWidget*> _malumotlar;
    QWidget* _keyingi = nullptr;
    AsosiyTugma* _asosiy = nullptr;
    MatnTugma* _royxatga = nullptr;
    MatnTugma* _qayta = nullptr;
    QaytishChizigi* _qaytish;
    std::vector<std::unique_ptr<TugmaUslubi>> _uslublar;

public:
    ~Ong() override {
        // The buttons go before the styles they paint with.
        delete _asosiy;
    }
};

// --- KonfettiQatlami -----------------------------------------------------------------------

KonfettiQatlami::KonfettiQatlami(qint64 urugMs, QWidget* ota)
    : QWidget(ota), _bolaklar(konfetti(urugMs)), _tugash(konfettiTugashi(_bolaklar)) {
    setObjectName(QStringLiteral("konfetti"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _takror = new Takrorlovchi(this, [this](double t) {
        // Once every piece is below the edge, nothing is left to draw.
        if (t > _tugash && !_tugadi) {
            _tugadi = true;
            hide();
        }
    });
}

double KonfettiQatlami::soniya() const { return _takror->soniya(); }

void KonfettiQatlami::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal t = _takror->soniya();
    const qreal oynaBoyi = window() ? window()->height() : height();
    for (int i = 0; i < _bolaklar.size(); ++i) {
        const KonfettiHolati k = konfettiHolati(_bolaklar[i], i, t, QSizeF(size()), oynaBoyi);
        if (k.quti.top() > height())
            continue;
        p.save();
        p.translate(k.quti.center());
        p.rotate(qRadiansToDegrees(k.burchak));
        p.setBrush(k.rang);
        p.drawRoundedRect(QRectF(-k.quti.width() / 2, -k.quti.height() / 2, k.quti.width(),
                                 k.quti.height()),
                          3, 3);
        p.restore();
    }
}

// --- NatijaKorinishi -----------------------------------------------------------------------

NatijaKorinishi::NatijaKorinishi(const ExamHolati& h, ExamAmallari amallar, QWidget* ota)
    : QWidget(ota), _natija(*h.yakun->natija), _amallar(std::move(amallar)) {
    setObjectName(natijaKaliti(_natija.otdi));
    sahifaFoni(this);
    _aylantirma = new QScrollArea(this);
    _aylantirma->setFrameShape(QFrame::NoFrame);
    // Tab goes to the buttons, not to the scrolling area around them.
    _aylantirma->setFocusPolicy(Qt::NoFocus);
    _aylantirma->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The program's thin bar: the style's own one brings arrows and a grey track.
    _aylantirma->setVerticalScrollBar(new YupqaAylantirgich);
    _aylantirma->setWidgetResizable(false);
    _aylantirma->viewport()->setAutoFillBackground(false);
    _ichki = new QWidget;
    _chap = new Chap(_natija.otdi, h.oquvchi.fullName, _ichki);
    _ong = new Ong(h, _natija, _amallar, _ichki);
    _aylantirma->setWidget(_ichki);
    // setWidget turns the fill on; the page's fill shows through instead.
    _ichki->setAutoFillBackground(false);
    if (_natija.otdi) {
        _konfetti = new KonfettiQatlami(h.natijaVaqti.toMSecsSinceEpoch(), this);
        _konfetti->raise();
    }
    yangila(h);
}

NatijaKorinishi::~NatijaKorinishi() { delete _aylantirma; }

QWidget* NatijaKorinishi::chap() const { return _chap; }
QWidget* NatijaKorinishi::ong() const { return _ong; }

QList<Bos*> NatijaKorinishi::matnTugmalari() const { return _ong->matnTugmalari(); }
QString NatijaKorinishi::qaytishMatni_() const { return _ong->qaytishMatni_(); }

void NatijaKorinishi::yangila(const ExamHolati& h) {
    _ulush = qaytishUlushi(h.natijaQoldiMs);
    _ong->yangila(h);
    _asosiy = _ong->asosiy();
}

void NatijaKorinishi::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla();
}

void NatijaKorinishi::joyla() {
    _j = natijaJoylashuvi(QSizeF(size()));
    _aylantirma->setGeometry(rect());
    const int W = width(), H = height();
    _chap->setZoom(_j.r);
    if (_j.ustma) {
        const int chapBoy = std::max(int(chapEngKam), int(H * 0.55));
        _chap->setGeometry(0, 0, W, chapBoy);
        const int ongBoy = _ong->joyla(_j.r, W, 0);
        _ong->setGeometry(0, chapBoy, W, ongBoy);
        _ichki->resize(W, chapBoy + ongBoy);
    } else {
        const int chapEn = int(std::round(_j.chapEn));
        const int ongEn = W - chapEn;
        int boy = _ong->joyla(_j.r, ongEn, H);
        boy = std::max({boy, H, int(chapEngKam)});
        _ong->joyla(_j.r, ongEn, boy);
        _chap->setGeometry(0, 0, chapEn, boy);
        _ong->setGeometry(chapEn, 0, ongEn, boy);
        _ichki->resize(W, boy);
    }
    _asosiy = _ong->asosiy();
    if (_konfetti) {
        _konfetti->setGeometry(rect());
        _konfetti->raise();
    }
}

}  // namespace zumrak
