#pragma once

#include <memory>
#include <tuple>
#include <vector>

namespace zumrak::kanal {
class Uch;
}

namespace zumrak::host {

class HostOynasi;

// A native service with its channel, alive while its owner is. Destroying it detaches it.
class Xizmat {
public:
    virtual ~Xizmat() = default;
};
using Xizmatlar = std::vector<std::unique_ptr<Xizmat>>;

// A service core (`Yadro`, built from the channel end and a reference to each part) owned
// together with the platform parts it works on (engine, pump or timer). The parts are members
// before the core, so the core goes first and the parts (COM objects, timers) after it.
template <class Yadro, class... Qismlar>
class QismliXizmat final : public Xizmat {
public:
    explicit QismliXizmat(kanal::Uch& hostUchi) : _yadro(hostUchi, std::get<Qismlar>(_qismlar)...) {}

private:
    std::tuple<Qismlar...> _qismlar;
    Yadro _yadro;
};

// Registers the native services on the host's end of the messenger, in the order voice, speech
// recognition, lock; the lock works on `oyna`. A service this platform lacks is simply absent:
// the application then gets "no handler" on that channel and treats it as an ordinary failure.
// Keep the result for the window's life, and destroy it before the window.
Xizmatlar xizmatlarniRoyxatla(kanal::Uch& hostUchi, HostOynasi& oyna);

// Each platform's back ends (host/linux, host/windows); null where the platform has none.
std::unique_ptr<Xizmat> ovozXizmatiniUla(kanal::Uch& hostUchi);
std::unique_ptr<Xizmat> nutqXizmatiniUla(kanal::Uch& hostUchi);
std::unique_ptr<Xizmat> qulfXizmatiniUla(kanal::Uch& hostUchi, HostOynasi& oyna);

}  // namespace zumrak::host
