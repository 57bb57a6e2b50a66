#pragma once

#include <memory>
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
