#pragma once

#include "host/xizmat/xizmat_taymeri.h"

#include <QTimer>

#include <chrono>

namespace zumrak::host {

// The poll timer on the event loop of the thread that makes it, and the steady clock the
// microphone is paced by.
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

}  // namespace zumrak::host
