#pragma once

#include <cstdint>
#include <functional>

namespace zumrak::host {

// The one periodic timer and the monotonic clock a service polls its engine with. On Windows
// it is a timer on the service's message-only window, which can fail to be created; on Linux a
// timer of the event loop. Tests drive a simulated one.
class XizmatTaymeri {
public:
    virtual ~XizmatTaymeri() = default;

    // Whatever the timer needs before its first start (the pump window); false when it cannot be.
    virtual bool tayyorla() { return true; }
    // Starts (or restarts) calling `ish` every `ms` milliseconds on the service's thread.
    virtual void boshla(int ms, std::function<void()> ish) = 0;
    virtual void toxtat() = 0;
    virtual std::int64_t hozirMs() = 0;
};

}  // namespace zumrak::host
