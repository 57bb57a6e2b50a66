#pragma once

#include "host/xizmatlar.h"

#include <functional>
#include <memory>

namespace zumrak {
struct IlovaSharoiti;
namespace kanal {
class Messenger;
}
}  // namespace zumrak

namespace zumrak::host {

class HostOynasi;
class PlatformaBoshi;

// The host's long-lived parts, built in order once the UI toolkit runs: the messenger, the
// window, the native services on the window. `yop` ends them, and the application with them,
// in the reverse order while the toolkit's application object still lives.
class HostJarayoni {
public:
    explicit HostJarayoni(PlatformaBoshi* platforma = nullptr);
    ~HostJarayoni();
    HostJarayoni(const HostJarayoni&) = delete;
    HostJarayoni& operator=(const HostJarayoni&) = delete;

    HostOynasi& oyna() { return *_oyna; }
    const std::shared_ptr<kanal::Messenger>& messenger() const { return _messenger; }

    // Starts the application's entry routine on the host's messenger. Its root view is placed
    // in the window, then `sharoit.korsat` (if any) is told; startup is told when the host closes.
    void ilovaniBoshla(IlovaSharoiti sharoit);

    // After the event loop has returned: the application first (startup stops, the root view,
    // network, registry, what was waiting and the timers go, see `ilovaniYop`), then the native
    // services, the window and the messenger. Runs once; the destructor runs it too.
    void yop();

private:
    std::shared_ptr<kanal::Messenger> _messenger;
    std::unique_ptr<HostOynasi> _oyna;
    Xizmatlar _xizmatlar;
    std::shared_ptr<bool> _yopilmoqda = std::make_shared<bool>(false);
};

}  // namespace zumrak::host
