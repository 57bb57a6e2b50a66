#include "host/linux/ipdagi_xizmat.h"

#include <QMetaObject>

namespace zumrak::host {

namespace {
template <class F>
void joyla(QObject* kimda, F ish) {
    QMetaObject::invokeMethod(kimda, std::move(ish), Qt::QueuedConnection);
}
}  // namespace

IpdagiXizmat::IpdagiXizmat(kanal::Uch& hostUchi, std::string kanal, Qurish qurish)
    : _hostUchi(hostUchi),
      _kanal(std::move(kanal)),
      _ichida(std::make_unique<QObject>()),
      _uida(std::make_unique<QObject>()) {
    _ip.setObjectName(QString::fromStdString(_kanal));
    _ichida->moveToThread(&_ip);
    _ip.start();
    // Posted first, so every call finds the service built.
    joyla(_ichida.get(), [this, qurish = std::move(qurish)] {
        _ichki = std::make_unique<kanal::Messenger>(
            [ichida = _ichida.get()](std::function<void()> ish) { joyla(ichida, std::move(ish)); });
        // The service's events, out to the application from the UI thread.
        _ichki->ilova().setHandler(_kanal, [this](const kanal::Baytlar& xabar, kanal::JavobBer) {
            joyla(_uida.get(), [this, xabar] { _hostUchi.send(_kanal, xabar); });
        });
        _xizmat = qurish(_ichki->host());
    });
    _hostUchi.setHandler(_kanal, [this](const kanal::Baytlar& xabar, kanal::JavobBer javobBer) {
        _chaqiruv(xabar, std::move(javobBer));
    });
}

void IpdagiXizmat::_chaqiruv(const kanal::Baytlar& xabar, kanal::JavobBer javobBer) {
    const std::uint64_t n = ++_oxirgi;
    _kutilmoqda.emplace(n, std::move(javobBer));
    joyla(_ichida.get(), [this, n, xabar] {
        if (!_ichki) return;
        _ichki->ilova().send(_kanal, xabar, [this, n](kanal::Javob j) {
            joyla(_uida.get(), [this, n, j = std::move(j)]() mutable {
                const auto it = _kutilmoqda.find(n);
                if (it == _kutilmoqda.end()) return;
                kanal::JavobBer ber = std::move(it->second);
                _kutilmoqda.erase(it);
                ber(j.turi == kanal::JavobTuri::javob ? std::move(j.baytlar) : kanal::Baytlar{});
            });
        });
    });
}

IpdagiXizmat::~IpdagiXizmat() {
    _hostUchi.setHandler(_kanal, {});
    // The service before the messenger it speaks on, both on their own thread.
    QMetaObject::invokeMethod(
        _ichida.get(),
        [this] {
            _xizmat.reset();
            _ichki.reset();
        },
        Qt::BlockingQueuedConnection);
    _ip.quit();
    _ip.wait();
    // Its thread has ended: whatever was still queued for either side is dropped unrun.
    _ichida.reset();
    _uida.reset();
    _kutilmoqda.clear();
}

}  // namespace zumrak::host
