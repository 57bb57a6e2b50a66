#include "app/royxat/parda.h"

#include "app/karkas/yupqa_aylantirgich.h"
#include "app/theme/rang.h"
#include "app/theme/soya.h"
#include "app/theme/tashqi_soya.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zumrak {

namespace {

// The white panel: it takes every press, so nothing inside reaches the scrim.
class PardaPaneli : public QWidget {
public:
    PardaPaneli(qreal radius, QWidget* ota) : QWidget(ota), _radius(radius) {
        setAttribute(Qt::WA_TranslucentBackground);
        new TashqiSoya(this, ExSoya::css(QStringLiteral("0 30px 80px rgba(20,14,40,.35)")),
                       radius);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(rang::oq);
        p.drawRoundedRect(QRectF(rect()), _radius, _radius);
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }

private:
    qreal _radius;
};

bool ichidami(const QWidget* ota, const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (w == ota) return true;
    return false;
}

}  // namespace

Parda::Parda(const QString& pardaKaliti, const QString& panelKaliti, qreal radius,
             std::function<void()> yop, QWidget* ota)
    : QWidget(ota), _yop(std::move(yop)), _radius(radius) {
    setObjectName(pardaKaliti);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* joy = new QVBoxLayout(this);
    joy->setContentsMargins(0, 0, 0, 0);
    _aylantirish = new QScrollArea(this);
    _aylantirish->setFrameShape(QFrame::NoFrame);
    _aylantirish->setWidgetResizable(true);
    _aylantirish->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _aylantirish->setVerticalScrollBar(new YupqaAylantirgich);
    _aylantirish->viewport()->setAutoFillBackground(false);
    joy->addWidget(_aylantirish);

    _ichi = new QWidget;
    _ichi->setAutoFillBackground(false);
    auto* ichi = new QVBoxLayout(_ichi);
    ichi->setContentsMargins(chet, chet, chet, chet);
    ichi->addStretch();
    _panel = new PardaPaneli(_radius, _ichi);
    _panel->setObjectName(panelKaliti);
    ichi->addWidget(_panel, 0, Qt::AlignHCenter);
    ichi->addStretch();
    _aylantirish->setWidget(_ichi);
    // The scroll area fills what it holds; the scrim must show through.
    _ichi->setAutoFillBackground(false);
    _ichi->installEventFilter(this);
    _aylantirish->viewport()->installEventFilter(this);
}

void Parda::setPanelEni(int en) {
    if (_panel->width() == en && _panel->minimumWidth() == en) return;
    _panel->setFixedWidth(en);
}

void Parda::yop() {
    if (!_yop) return;
    // Closing may delete this dialog; keep the action alive through the call.
    const auto yop = _yop;
    yop();
}

bool Parda::eventFilter(QObject* obyekt, QEvent* e) {
    // The margins around the panel belong to the scrim.
    if (obyekt != _ichi && obyekt != _aylantirish->viewport()) return false;
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
        return false;
    if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
    if (e->type() == QEvent::MouseButtonPress) {
        _bosildi = true;
    } else if (_bosildi) {
        _bosildi = false;
        yop();
    }
    return true;
}

void Parda::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), rang::parda);
}

bool Parda::focusNextPrevChild(bool keyingi) {
    QList<QWidget*> zanjir;
    for (QWidget* w : _panel->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(_panel) && w->isEnabled())
            zanjir.append(w);
    if (zanjir.isEmpty()) return false;
    QWidget* joriy = QApplication::focusWidget();
    qsizetype i = ichidami(_panel, joriy) ? zanjir.indexOf(joriy) : -1;
    if (i < 0)
        i = keyingi ? 0 : zanjir.size() - 1;
    else
        i = (i + (keyingi ? 1 : zanjir.size() - 1)) % zanjir.size();
    zanjir[i]->setFocus(keyingi ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    _aylantirish->ensureWidgetVisible(zanjir[i]);
    return true;
}

}  // namespace zumrak
