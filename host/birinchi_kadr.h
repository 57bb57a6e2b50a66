#pragma once

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

namespace zumrak::host {

// Calls `keyin` once, when the window's first frame has been drawn: Qt paints a window in the
// same call that handles its first expose, so a call queued from there runs after the frame.
// Set up before the window is shown.
inline void birinchiKadrdan(QWidget& oyna, std::function<void()> keyin) {
    class Kuzatuvchi : public QObject {
    public:
        Kuzatuvchi(QWindow* w, std::function<void()> keyin)
            : QObject(w), _oyna(w), _keyin(std::move(keyin)) {
            w->installEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Expose && !_kutilmoqda) {
                _kutilmoqda = true;
                QMetaObject::invokeMethod(this, [this] { tekshir(); }, Qt::QueuedConnection);
            }
            return false;
        }

    private:
        void tekshir() {
            _kutilmoqda = false;
            if (!_oyna->isExposed() || !_keyin) return;
            _oyna->removeEventFilter(this);
            const std::function<void()> k = std::exchange(_keyin, {});
            deleteLater();
            k();
        }
        QWindow* _oyna;
        std::function<void()> _keyin;
        bool _kutilmoqda = false;
    };
    oyna.winId();  // the native window, to watch
    new Kuzatuvchi(oyna.windowHandle(), std::move(keyin));
}

}  // namespace zumrak::host
