// The only Qt-facing piece of the Windows lock: the host window's handle, and its native
// messages handed to the lock before Qt sees them. Built only with Qt for Windows.
#include "host/host_oynasi.h"
#include "host/windows/qulf_windows.h"
#include "host/xizmatlar.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace zumrak::host {

namespace {

class QulfUlagichi final : public Xizmat, public QAbstractNativeEventFilter {
public:
    QulfUlagichi(kanal::Uch& hostUchi, HostOynasi& oyna)
        : _oyna(reinterpret_cast<HWND>(oyna.winId())) {
        // The application's answers come through Qt's event loop, run here inside a window
        // message (the end of the session) until they are in.
        attachLockService(_oyna, hostUchi, [](int ms, const std::function<bool()>& tayyor) {
            if (tayyor()) return;
            const QDeadlineTimer muddat(ms);
            QEventLoop dongil;
            QTimer qarash;
            QObject::connect(&qarash, &QTimer::timeout, &dongil, [&] {
                if (tayyor() || muddat.hasExpired()) dongil.quit();
            });
            qarash.start(10);
            dongil.exec();
        });
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~QulfUlagichi() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        detachLockService();
    }
    bool nativeEventFilter(const QByteArray&, void* xabar, qintptr* natija) override {
        const MSG* m = static_cast<const MSG*>(xabar);
        if (m->hwnd != _oyna || !lockWindowFilter(m->message, m->wParam)) return false;
        // Posted messages (a taskbar close, taskkill) come from the event dispatcher without a
        // result to fill.
        if (natija != nullptr) *natija = 0;
        return true;
    }

private:
    HWND _oyna;
};

}  // namespace

std::unique_ptr<Xizmat> qulfXizmatiniUla(kanal::Uch& hostUchi, HostOynasi& oyna) {
    return std::make_unique<QulfUlagichi>(hostUchi, oyna);
}

}  // namespace zumrak::host
