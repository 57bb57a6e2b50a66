#include "app/karkas/maydon_olchami.h"

#include <QEvent>
#include <QWidget>

namespace zumrak {

MaydonOlchamiManbai::MaydonOlchamiManbai(QWidget* hudud) : QObject(hudud), _hudud(hudud) {
    hudud->installEventFilter(this);
    yangila();
}

MaydonOlchamiManbai* MaydonOlchamiManbai::topish(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* m = w->findChild<MaydonOlchamiManbai*>(QString(), Qt::FindDirectChildrenOnly))
            return m;
    return nullptr;
}

bool MaydonOlchamiManbai::eventFilter(QObject*, QEvent* e) {
    switch (e->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ParentChange: yangila(); break;
    default: break;
    }
    return false;
}

void MaydonOlchamiManbai::yangila() {
    if (!_hudud)
        return;
    QWidget* oyna = _hudud->window();
    if (oyna != _oyna) {
        // The window's own resizes change the window size even when the region keeps its size.
        if (_oyna && _oyna != _hudud)
            _oyna->removeEventFilter(this);
        _oyna = oyna;
        if (_oyna && _oyna != _hudud)
            _oyna->installEventFilter(this);
    }
    const MaydonOlchami yangi = MaydonOlchami::hududdan(_hudud->size(), oyna ? oyna->size() : QSize());
    if (yangi == _olcham)
        return;
    _olcham = yangi;
    emit ozgardi(_olcham);
}

}  // namespace zumrak
