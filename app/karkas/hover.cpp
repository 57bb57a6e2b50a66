#include "app/karkas/hover.h"

#include <QEvent>

namespace zumrak {

Hover::Hover(QWidget* egasi, std::function<void(bool)> ozgarganda)
    : QObject(egasi), _egasi(egasi), _ozgarganda(std::move(ozgarganda)) {
    egasi->installEventFilter(this);
    _ustida = egasi->isVisible() && egasi->underMouse();
}

bool Hover::eventFilter(QObject* obyekt, QEvent* e) {
    if (obyekt == _egasi) {
        switch (e->type()) {
        case QEvent::Enter: qoy(true); break;
        case QEvent::Leave:
        case QEvent::Hide: qoy(false); break;
        default: break;
        }
    }
    return false;
}

void Hover::qoy(bool ustida) {
    if (ustida == _ustida)
        return;
    _ustida = ustida;
    if (_egasi)
        _egasi->update();
    emit ozgardi(ustida);
    if (_ozgarganda)
        _ozgarganda(ustida);
}

}  // namespace zumrak
