#include "host/xizmatlar.h"

namespace zumrak::host {

// The Win32 back ends (SAPI, MCI, the low-level keyboard hook) are built on the shared cores in
// host/xizmat; until they are here the channels have no handler, which the application treats
// as a missing service.
std::unique_ptr<Xizmat> ovozXizmatiniUla(kanal::Uch&) { return nullptr; }
std::unique_ptr<Xizmat> nutqXizmatiniUla(kanal::Uch&) { return nullptr; }
std::unique_ptr<Xizmat> qulfXizmatiniUla(kanal::Uch&, HostOynasi&) { return nullptr; }

}  // namespace zumrak::host
