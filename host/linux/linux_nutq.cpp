#include "host/linux/sphinx_dvigateli.h"
#include "host/xizmat/nutq_xizmati.h"
#include "host/xizmatlar.h"

#include <QTimer>

#include <chrono>

namespace zumrak::host {

namespace {

// The poll timer on the event loop, and the steady clock the microphone is paced by.
class QtXizmatTaymeri final : public XizmatTaymeri {
public:
    QtXizmatTaymeri() {
        QObject::connect(&_t, &QTimer::timeout, [this] {
            if (_ish) _ish();
        });
    }
    void boshla(int ms, std::function<void()> ish) override {
        _ish = std::move(ish);
        _t.start(ms);
    }
    void toxtat() override { _t.stop(); }
    std::int64_t hozirMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

private:
    QTimer _t;
    std::function<void()> _ish;
};

}  // namespace

std::unique_ptr<Xizmat> nutqXizmatiniUla(kanal::Uch& hostUchi) {
    return std::make_unique<QismliXizmat<NutqXizmati, SphinxDvigateli, QtXizmatTaymeri>>(hostUchi);
}

}  // namespace zumrak::host
