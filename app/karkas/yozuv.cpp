/*
 * Lays out and paints text so each baseline lands where a browser would put it. Setters that
 * change the layout call ozgardi, which marks the cached QTextLayout stale; joyla rebuilds it
 * lazily for the width asked, cutting the last allowed line with an ellipsis when asked.
 * tayanchlar turns lines into snapped baselines, ajratmaQutilari derives highlight boxes from
 * them, and paintEvent positions the lines, draws the boxes and then the text. The free functions
 * draw or measure a single line by the same baseline rule.
 */
#include "app/karkas/yozuv.h"

#include "app/karkas/tayanch.h"
#include "app/theme/olcham.h"
#include "app/theme/rang.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace zumrak {
namespace {

// QTextLayout breaks lines only at U+2028; a "\n" in the text means the same here.
QString qatorlarBilan(QString matn) {
    matn.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return matn;
}

// Even-split baseline from the top of the line box (what the shift is measured from).
qreal tekisTayanch(const MatnUslubi& u) {
    const qreal L = u.qatorBalandligi();
    return (L - (tayanch::yuqoriUlush + tayanch::pastUlush) * u.olcham) / 2 +
           tayanch::yuqoriUlush * u.olcham;
}

}  // namespace

Yozuv::Yozuv(QString matn, MatnUslubi uslub, QWidget* ota)
    : QWidget(ota), _matn(std::move(matn)), _uslub(std::move(uslub)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The same QTextLayout is drawn on every paint, so its glyph data is kept.
    _joylashuv.setCacheEnabled(true);
}

void Yozuv::ozgardi() {
    // −1 matches no real width, so the next joyla rebuilds the layout.
    _joylashuvEni = -1;
    updateGeometry();
    update();
}

void Yozuv::setMatn(const QString& matn) {
    if (matn == _matn)
        return;
    _matn = matn;
    ozgardi();
}

void Yozuv::setUslub(const MatnUslubi& uslub) {
    if (uslub == _uslub)
        return;
    _uslub = uslub;
    ozgardi();
}

void Yozuv::setMaxQator(int n) {
    if (n == _maxQator)
        return;
    // A negative count becomes 0, which means no line limit.
    _maxQator = std::max(0, n);
    ozgardi();
}

void Yozuv::setTugash(Tugash t) {
    if (t == _tugash)
        return;
    _tugash = t;
    ozgardi();
}

void Yozuv::setYumshoqKochish(bool ha) {
    if (ha == _yumshoq)
        return;
    _yumshoq = ha;
    ozgardi();
}

void Yozuv::setTekislash(Qt::Alignment a) {
    if (a == _tekislash)
        return;
    _tekislash = a;
    ozgardi();
}

void Yozuv::setAjratma(std::optional<Ajratma> a) {
    if (a == _ajratma)
        return;
    _ajratma = a;
    // Highlight and opacity affect only painting, so the layout stays valid.
    update();
}

void Yozuv::setShaffoflik(qreal s) {
    if (s == _shaffoflik)
        return;
    _shaffoflik = s;
    update();
}

void Yozuv::joyla(qreal en) const {
    // joyla is const yet writes the cached layout and width, so it can run from sizing and
    // painting calls; an unchanged width reuses the layout.
    if (en == _joylashuvEni)
        return;
    _joylashuvEni = en;
    const QFont shrift = _uslub.shrift();
    // Lays the text out; false when it needs more lines than allowed or a line is too wide.
    auto qur = [&](const QString& matn) {
        _joylashuv.clearLayout();
        _joylashuv.setText(matn);
        _joylashuv.setFont(shrift);
        QTextOption tanlov;
        tanlov.setWrapMode(_yumshoq ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                    : QTextOption::NoWrap);
        tanlov.setAlignment(_tekislash & Qt::AlignHorizontal_Mask);
        _joylashuv.setTextOption(tanlov);
        bool sigdi = true;
        _joylashuv.beginLayout();
        // n counts lines from 1 so the loop can stop at the limit.
        for (int n = 1;; ++n) {
            QTextLine q = _joylashuv.createLine();
            if (!q.isValid())
                break;
            q.setLineWidth(en);
            // The 0.01 allows for float error; without wrapping, a long line overflows here and
            // marks the layout as not fitting.
            if (q.naturalTextWidth() > en + 0.01)
                sigdi = false;
            if (_maxQator > 0 && n == _maxQator) {
                // Stopping at the limit with text left over means the text was cut.
                if (q.textStart() + q.textLength() < matn.size())
                    sigdi = false;
                break;
            }
        }
        _joylashuv.endLayout();
        return sigdi;
    };
    _korinadi = qatorlarBilan(_matn);
    // The ellipsis is applied only when asked and at least one line exists; otherwise the
    // overflowing layout is kept as is.
    if (!qur(_korinadi) && _tugash == Tugash::uchNuqta && _joylashuv.lineCount() > 0) {
        // The last line shown takes the rest of the text, cut to fit with "…".
        const QTextLine oxirgi = _joylashuv.lineAt(_joylashuv.lineCount() - 1);
        QString qolgan = _korinadi.mid(oxirgi.textStart());
        // Separators become spaces so the rest is elided as one line; if the last line starts at
        // index 40, everything from 40 on is joined and cut to width en.
        qolgan.replace(QChar::LineSeparator, QLatin1Char(' '));
        const QString kesilgan = QFontMetricsF(shrift).elidedText(qolgan, Qt::ElideRight, en);
        _korinadi = _korinadi.left(oxirgi.textStart()) + kesilgan;
        // The shortened text is laid out again; its fit result is not used.
        qur(_korinadi);
    }
}

qreal Yozuv::matnBalandligi() const {
    // Height comes from the style's line height times the line count, not from QTextLayout's own
    // line heights.
    return _joylashuv.lineCount() * _uslub.qatorBalandligi();
}

qreal Yozuv::boshlanish() const {
    // The height left over goes above the text for bottom alignment, half of it for centring; with
    // height 60 and two 20 px lines that is 20 or 10.
    const qreal bosh = height() - matnBalandligi();
    if (_tekislash & Qt::AlignBottom)
        return bosh;
    if (_tekislash & Qt::AlignVCenter)
        return bosh / 2;
    return 0;
}

QList<qreal> Yozuv::tayanchlar(qreal oynadaY, qreal r) const {
    // The layout is brought to the current width before its lines are counted.
    joyla(width());
    const qreal L = _uslub.qatorBalandligi();
    const qreal tekis = tekisTayanch(_uslub);
    QList<qreal> natija;
    for (int i = 0; i < _joylashuv.lineCount(); ++i) {
        const qreal tepa = boshlanish() + i * L;
        // Each baseline is the line's top plus the even-split baseline plus the browser shift and
        // device-pixel snap, computed from the line's position in the window.
        natija << tepa + tekis +
                      tayanch::yakuniy(oynadaY + tepa, tekis, _uslub.olcham, _uslub.balandlik, r);
    }
    return natija;
}

QList<QRectF> Yozuv::ajratmaQutilari(qreal oynadaY, qreal r) const {
    QList<QRectF> qutilar;
    if (!_ajratma || !_ajratma->bormi())
        return qutilar;
    const QList<qreal> bazalar = tayanchlar(oynadaY, r);
    // Clamped to the shown text, which an ellipsis can make shorter than the highlight range.
    const int boshi = std::clamp(_ajratma->boshi, 0, int(_korinadi.size()));
    const int oxiri = std::clamp(_ajratma->oxiri, 0, int(_korinadi.size()));
    // The box reaches a font-size share above and below the baseline, rounded to whole pixels.
    const qreal yuqori = std::round(olcham::ajratmaYuqori * _uslub.olcham);
    const qreal past = std::round(olcham::ajratmaPast * _uslub.olcham);
    for (int i = 0; i < _joylashuv.lineCount(); ++i) {
        const QTextLine q = _joylashuv.lineAt(i);
        const int a = std::max(boshi, q.textStart());
        const int b = std::min(oxiri, q.textStart() + q.textLength());
        if (a >= b)
            continue;
        const qreal x0 = q.cursorToX(a), x1 = q.cursorToX(b);
        // min and abs keep the width positive when x1 lies left of x0.
        qutilar << QRectF(std::min(x0, x1), bazalar[i] - yuqori, std::abs(x1 - x0), yuqori + past);
    }
    return qutilar;
}

QString Yozuv::koringanMatn() const {
    joyla(width());
    QString m = _korinadi;
    m.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return m;
}

QSize Yozuv::sizeHint() const {
    const QFontMetricsF o(_uslub.shrift());
    qreal en = 0;
    // The widest explicit line sets the width; wrapping is not considered.
    for (const QString& qator : qatorlarBilan(_matn).split(QChar::LineSeparator))
        en = std::max(en, o.horizontalAdvance(qator));
    // Lines are counted from newlines only, capped by the limit.
    int qatorlar = int(_matn.count(QLatin1Char('\n'))) + 1;
    if (_maxQator > 0)
        qatorlar = std::min(qatorlar, _maxQator);
    return {int(std::ceil(en)), int(std::ceil(qatorlar * _uslub.qatorBalandligi()))};
}

QSize Yozuv::minimumSizeHint() const {
    const QSize s = sizeHint();
    // Wrapping or eliding text may shrink to zero width and one line's height; otherwise the full
    // natural size is the minimum.
    if (_yumshoq || _tugash == Tugash::uchNuqta)
        return {0, int(std::ceil(_uslub.qatorBalandligi()))};
    return s;
}

int Yozuv::heightForWidth(int en) const {
    joyla(en);
    return int(std::ceil(matnBalandligi()));
}

void Yozuv::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A resize always forces the next joyla to rebuild.
    _joylashuvEni = -1;
}

void Yozuv::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The text colour can come from the palette's foreground, so a palette change needs a repaint.
    if (e->type() == QEvent::PaletteChange)
        update();
}

void Yozuv::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(_shaffoflik);
    const qreal r = p.device()->devicePixelRatioF();
    // The window position lets the snap line up with device pixels across the whole window.
    const qreal oynadaY = mapTo(window(), QPointF(0, 0)).y();
    joyla(width());
    const QList<qreal> bazalar = tayanchlar(oynadaY, r);
    for (int i = 0; i < _joylashuv.lineCount(); ++i) {
        QTextLine q = _joylashuv.lineAt(i);
        // A line's position is its top left, so the baseline minus the ascent puts the text on it.
        q.setPosition(QPointF(0, bazalar[i] - q.ascent()));
    }

    QList<QTextLayout::FormatRange> bolaklar;
    const QList<QRectF> qutilar = ajratmaQutilari(oynadaY, r);
    if (!qutilar.isEmpty()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The boxes are drawn before the text so the text lies over them.
        p.setBrush(rang::moslikFon);
        for (const QRectF& q : qutilar)
            p.drawRoundedRect(q, olcham::ajratmaRadiusi, olcham::ajratmaRadiusi);
        QTextLayout::FormatRange bolak;
        bolak.start = _ajratma->boshi;
        bolak.length = _ajratma->oxiri - _ajratma->boshi;
        bolak.format.setForeground(rang::moslikMatn);
        bolaklar << bolak;
    }
    // The style's colour wins; otherwise the palette's foreground role is used.
    p.setPen(_uslub.rangYoki(palette().color(foregroundRole())));
    _joylashuv.draw(&p, QPointF(0, 0), bolaklar);
}

void qatorChiz(QPainter& p, const QWidget* w, const QPointF& tepaChap, const QString& matn,
               const MatnUslubi& u, const QColor& rang) {
    const qreal r = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Without a widget the window offset is taken as 0.
    const qreal oynadaY = (w ? w->mapTo(w->window(), QPointF(0, 0)).y() : 0) + tepaChap.y();
    const qreal tekis = tekisTayanch(u);
    const qreal tayanchY =
        tepaChap.y() + tekis + tayanch::yakuniy(oynadaY, tekis, u.olcham, u.balandlik, r);
    p.save();
    p.setFont(u.shrift());
    p.setPen(u.rangYoki(rang));
    p.drawText(QPointF(tepaChap.x(), tayanchY), matn);
    p.restore();
}

qreal qatorEni(const QString& matn, const MatnUslubi& u) {
    return QFontMetricsF(u.shrift()).horizontalAdvance(matn);
}

Yozuv* birQatorliYozuv(const MatnUslubi& uslub, QWidget* ota) {
    auto* y = new Yozuv(QString(), uslub, ota);
    y->setMaxQator(1);
    y->setYumshoqKochish(false);
    return y;
}

// One line's height rounded up, whatever the text.
int yozuvBoyi(const Yozuv* y) { return int(std::ceil(y->uslub().qatorBalandligi())); }

}  // namespace zumrak
