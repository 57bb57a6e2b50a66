#include "app/karkas/bos.h"

#include "app/karkas/erishuv.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zumrak {

Bos::Bos(QWidget* ichki, Amal amal, QString yorliq, QWidget* ota)
    : QWidget(ota), _amal(std::move(amal)), _yorliq(std::move(yorliq)) {
    erishuvniOrnat();
    auto* joy = new QVBoxLayout(this);
    joy->setContentsMargins(0, 0, 0, 0);
    joy->setSpacing(0);
    setIchki(ichki);
    setAccessibleName(_yorliq);
    kursor();
}

void Bos::setIchki(QWidget* ichki) {
    if (ichki == _ichki)
        return;
    delete _ichki;
    _ichki = ichki;
    if (_ichki)
        layout()->addWidget(_ichki);
}

void Bos::setAmal(Amal amal) {
    const bool oldin = bool(_amal);
    _amal = std::move(amal);
    kursor();
    if (oldin != bool(_amal)) {
        QAccessible::State s;
        s.disabled = true;
        QAccessibleStateChangeEvent e(this, s);
        QAccessible::updateAccessibility(&e);
    }
}

void Bos::setYorliq(const QString& yorliq) {
    if (yorliq == _yorliq)
        return;
    _yorliq = yorliq;
    setAccessibleName(_yorliq);
    // Controls that show their label (the primary button) size and paint by it.
    updateGeometry();
    update();
}

void Bos::kursor() {
    // Keyboard users reach it too, but only when there is something to do.
    if (_amal) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    } else {
        unsetCursor();
        setFocusPolicy(Qt::NoFocus);
    }
}

void Bos::bos() {
    if (!_amal)
        return;
    // The action may delete this widget (a dialog closing); take a copy first.
    const Amal amal = _amal;
    emit bosildi();
    amal();
}

void Bos::mousePressEvent(QMouseEvent* e) {
    if (!_amal || e->button() != Qt::LeftButton) {
        _bosilgan = false;
        e->ignore();  // to whatever lies below
        return;
    }
    _bosilgan = true;
    e->accept();
}

void Bos::mouseReleaseEvent(QMouseEvent* e) {
    if (!_bosilgan) {
        e->ignore();
        return;
    }
    _bosilgan = false;
    e->accept();
    // A click is a press and a release inside, as for Qt's own buttons.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        bos();
}

void Bos::keyPressEvent(QKeyEvent* e) {
    if (_amal && !e->isAutoRepeat() &&
        (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        bos();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Bos::focusInEvent(QFocusEvent* e) {
    _klaviaturaFokusi =
        e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(e);
}

void Bos::focusOutEvent(QFocusEvent* e) {
    _klaviaturaFokusi = false;
    update();
    QWidget::focusOutEvent(e);
}

}  // namespace zumrak
