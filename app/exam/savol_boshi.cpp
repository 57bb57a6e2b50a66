#include "app/exam/savol_boshi.h"

#include "app/karkas/avatar.h"
#include "app/karkas/belgi.h"
#include "app/karkas/yozuv.h"
#include "app/theme/chizuvchilar.h"
#include "app/theme/rang.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zumrak {

namespace {

//  | boshChetX | avatar | 14 | name, step (≤ ismEni) | 32 | progress | 28 | counter | 18 | ring | 18 |
//  mistakes | boshChetX |, all × hz
constexpr qreal boshBoyi = 88;
constexpr qreal boshChetX = 28;
constexpr qreal avatarOlcham = 50;
constexpr qreal ismEni = 300;
constexpr qreal halqaOlcham = 62;
constexpr qreal halqaQalinligi = 6;
constexpr qreal progressBoyi = 10;
constexpr qreal segmentOraligi = 4;
constexpr qreal xatoBoyi = 40;
constexpr qreal chiziqBoyi = 46;  // the bar timer's band under the header

MatnUslubi hisobUslubi(qreal hz) {
    return tokens::exMatn(800, std::round(20 * hz), 1.2, {.rang = rang::matn, .raqam = true});
}
MatnUslubi soniyaUslubi(qreal hz, const QColor& r) {
    return tokens::exMatn(800, std::round(20 * hz), 1.1, {.rang = r, .raqam = true});
}
MatnUslubi xatoUslubi(qreal hz) {
    return tokens::exMatn(800, std::round(17 * hz), 1.2, {.rang = rang::qizilMatn, .raqam = true});
}

// One line of digits centred in a box.
void ortadaChiz(QPainter& p, const QWidget* w, const QRectF& quti, const QString& m,
                const MatnUslubi& u, const QColor& r) {
    const qreal en = qatorEni(m, u);
    qatorChiz(p, w, QPointF(quti.center().x() - en / 2, quti.center().y() - u.qatorBalandligi() / 2),
              m, u, r);
}

}  // namespace

// --- TaymerHalqa ---------------------------------------------------------------------------

TaymerHalqa::TaymerHalqa(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("taymer-halqa"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setZoom(1);
}

void TaymerHalqa::setQiymat(const TaymerQiymati& q) {
    if (q == _q)
        return;
    _q = q;
    setAccessibleName(q.matn);
    update();
}

void TaymerHalqa::setZoom(qreal z) {
    _z = z;
    const int s = int(std::round(halqaOlcham * z));
    setFixedSize(s, s);
    update();
}

void TaymerHalqa::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    KonusChizuvchi{_q.ulush, _q.rang, std::nullopt}.chiz(p, r);
    const qreal ich = halqaQalinligi * _z;
    p.setPen(Qt::NoPen);
    p.setBrush(rang::sahifa);
    p.drawEllipse(r.adjusted(ich, ich, -ich, -ich));
    ortadaChiz(p, this, r, _q.matn, soniyaUslubi(_z, _q.rang), _q.rang);
}

// --- TaymerChiziq --------------------------------------------------------------------------

TaymerChiziq::TaymerChiziq(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("taymer-chiziq"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

int TaymerChiziq::balandlik(qreal hz) { return int(std::round(chiziqBoyi * hz)); }

void TaymerChiziq::setQiymat(const TaymerQiymati& q) {
    if (q == _q)
        return;
    _q = q;
    setAccessibleName(q.matn);
    update();
}

void TaymerChiziq::setZoom(qreal hz) {
    _z = hz;
    update();
}

void TaymerChiziq::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal z = _z, x0 = boshChetX * z, boy = height();
    // | boshChetX | track | 14 | icon | 6 | seconds (room for "20 s") | boshChetX |
    const MatnUslubi u = soniyaUslubi(z, _q.rang);
    const QString matn = _q.matn + QStringLiteral(" s");
    const qreal matnEni = std::max(qatorEni(QStringLiteral("00 s"), u), qatorEni(matn, u));
    const qreal belgi = 22 * z;
    const qreal oxir = width() - boshChetX * z - matnEni - 6 * z - belgi - 14 * z;
    const qreal yol = 12 * z;
    const QRectF iz(x0, (boy - yol) / 2 - 4 * z, std::max<qreal>(0, oxir - x0), yol);
    p.setPen(Qt::NoPen);
    p.setBrush(rang::kulrangIz);
    p.drawRoundedRect(iz, yol / 2, yol / 2);
    if (_q.ulush > 0) {
        p.setBrush(_q.rang);
        QRectF t = iz;
        t.setWidth(std::max(yol, iz.width() * _q.ulush));
        p.drawRoundedRect(t, yol / 2, yol / 2);
    }
    const qreal bx = iz.right() + 14 * z;
    belgiChiz(p, QRectF(bx, iz.center().y() - belgi / 2, belgi, belgi), belgi::taymer,
              {belgi, _q.rang, true, 700});
    qatorChiz(p, this, QPointF(bx + belgi + 6 * z, iz.center().y() - u.qatorBalandligi() / 2),
              matn, u, _q.rang);
}

// --- BoshQism ------------------------------------------------------------------------------

BoshQism::BoshQism(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("bosh-qism"));
    _avatar = new Avatar({}, int(avatarOlcham), ExSoya::css(QStringLiteral("0 0 0 3px #FFFFFF")),
                         this);
    _ism = new Yozuv({}, {}, this);
    _ism->setObjectName(QStringLiteral("bosh-ism"));
    _ism->setMaxQator(1);
    _qadam = new Yozuv({}, {}, this);
    _qadam->setObjectName(QStringLiteral("bosh-qadam"));
    _qadam->setMaxQator(1);
    _halqa = new TaymerHalqa(this);
    _halqa->hide();
    setZoom(1);
}

int BoshQism::balandlik(qreal hz) { return int(std::round(boshBoyi * hz)); }

void BoshQism::setZoom(qreal hz) {
    _hz = hz;
    _avatar->setOlcham(int(std::round(avatarOlcham * hz)));
    _ism->setUslub(tokens::exMatn(700, std::round(17 * hz), 1.25, {.rang = rang::matn}));
    _qadam->setUslub(tokens::exMatn(600, std::round(13 * hz), 1.3, {.rang = rang::matnIkkinchi}));
    _halqa->setZoom(hz);
    joyla();
}

void BoshQism::yangila(const ExamHolati& h, std::optional<TaymerKorinishi> taymer) {
    if (h.oquvchi.fullName != _ismMatni) {
        _ismMatni = h.oquvchi.fullName;
        _avatar->setIsm(_ismMatni);
        _ism->setMatn(_ismMatni);
    }
    _qadam->setMatn(qadamMatni(h.oquvchi.step));
    const int number = h.savol ? h.savol->number : 0;
    const int total = h.savol ? h.savol->total : 0;
    const QString hisob = QString::number(number) + QStringLiteral(" / ") + QString::number(total);
    const int xatolar = h.urinish ? h.urinish->maxMistakes : 1;
    ProgressChizigi progress = progressChizigi(number, total, h.faza);
    const bool halqaBor = taymer == TaymerKorinishi::halqa;
    const bool ozgardi = hisob != _hisob || xatolar != _xatolar ||
                         progress.segmentlar != _progress.segmentlar ||
                         progress.segmentli != _progress.segmentli ||
                         progress.yashil != _progress.yashil ||
                         progress.joriy != _progress.joriy ||
                         progress.joriyRang != _progress.joriyRang ||
                         halqaBor != !_halqa->isHidden();
    if (ozgardi) {
        _hisob = hisob;
        _xatolar = xatolar;
        _progress = std::move(progress);
        _halqa->setVisible(halqaBor);
        setAccessibleDescription(_hisob);
        joyla();
    }
    if (halqaBor && h.savol)
        _halqa->setQiymat(taymerQiymati(h.qolganMs, h.savol->answerMs, h.faza));
}

void BoshQism::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla();
}

QRectF BoshQism::xatoQutisi() const {
    const qreal hz = _hz;
    const MatnUslubi u = xatoUslubi(hz);
    const qreal en = 14 * hz + 20 * hz + 6 * hz + qatorEni(QString::number(_xatolar), u) + 16 * hz;
    const qreal boy = xatoBoyi * hz;
    return {width() - boshChetX * hz - en, (height() - boy) / 2, en, boy};
}

qreal BoshQism::hisobX() const {
    qreal x = xatoQutisi().left() - 18 * _hz;
    if (!_halqa->isHidden())
        x -= _halqa->width() + 18 * _hz;
    return x - qatorEni(_hisob, hisobUslubi(_hz));
}

QRectF BoshQism::progressQutisi() const {
    const qreal chap = _ism->geometry().right() + 32 * _hz;
    const qreal ong = hisobX() - 28 * _hz;
    const qreal boy = progressBoyi * _hz;
    return {chap, (height() - boy) / 2, std::max<qreal>(0, ong - chap), boy};
}

void BoshQism::joyla() {
    const qreal hz = _hz;
    const int a = _avatar->width();
    _avatar->move(int(std::round(boshChetX * hz)), (height() - a) / 2);
    const int x = int(std::round(boshChetX * hz + a + 14 * hz));
    const int en = std::min(int(std::round(ismEni * hz)),
                            std::max(_ism->sizeHint().width(), _qadam->sizeHint().width()) + 1);
    const int ib = int(std::ceil(_ism->uslub().qatorBalandligi()));
    const int qb = int(std::ceil(_qadam->uslub().qatorBalandligi()));
    const int y = (height() - ib - qb) / 2;
    _ism->setGeometry(x, y, en, ib);
    _qadam->setGeometry(x, y + ib, en, qb);
    if (!_halqa->isHidden())
        _halqa->move(int(std::round(xatoQutisi().left() - 18 * hz - _halqa->width())),
                     (height() - _halqa->height()) / 2);
    update();
}

void BoshQism::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal hz = _hz;

    // The progress strip.
    const QRectF pq = progressQutisi();
    if (pq.width() > 0 && e->rect().intersects(pq.toAlignedRect())) {
        const qreal r = pq.height() / 2;
        p.setPen(Qt::NoPen);
        if (_progress.segmentli && !_progress.segmentlar.isEmpty()) {
            const int n = int(_progress.segmentlar.size());
            const qreal oraliq = segmentOraligi * hz;
            const qreal en = (pq.width() - (n - 1) * oraliq) / n;
            for (int i = 0; i < n; ++i) {
                p.setBrush(_progress.segmentlar[i]);
                p.drawRoundedRect(QRectF(pq.left() + i * (en + oraliq), pq.top(), en, pq.height()),
                                  std::min(r, en / 2), r);
            }
        } else {
            p.setBrush(rang::kulrangIz);
            p.drawRoundedRect(pq, r, r);
            p.save();
            QPainterPath yol;
            yol.addRoundedRect(pq, r, r);
            p.setClipPath(yol);
            p.fillRect(QRectF(pq.left(), pq.top(), pq.width() * _progress.yashil, pq.height()),
                       rang::yashil);
            p.fillRect(QRectF(pq.left() + pq.width() * _progress.yashil, pq.top(),
                              pq.width() * _progress.joriy, pq.height()),
                       _progress.joriyRang);
            p.restore();
        }
    }

    // The counter.
    const MatnUslubi hu = hisobUslubi(hz);
    qatorChiz(p, this, QPointF(hisobX(), (height() - hu.qatorBalandligi()) / 2), _hisob, hu,
              rang::matn);

    // The allowed number of wrong answers.
    const QRectF xq = xatoQutisi();
    p.setPen(Qt::NoPen);
    p.setBrush(rang::qizilOch);
    p.drawRoundedRect(xq, xq.height() / 2, xq.height() / 2);
    const qreal b = 20 * hz;
    belgiChiz(p, QRectF(xq.left() + 14 * hz, xq.center().y() - b / 2, b, b), belgi::yurak,
              {b, rang::qizil, true, 400});
    const MatnUslubi xu = xatoUslubi(hz);
    qatorChiz(p, this, QPointF(xq.left() + 14 * hz + b + 6 * hz, xq.center().y() - xu.qatorBalandligi() / 2),
              QString::number(_xatolar), xu, rang::qizilMatn);
}

}  // namespace zumrak
