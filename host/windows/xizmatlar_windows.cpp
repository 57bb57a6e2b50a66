#include "host/xizmatlar.h"

#include "host/windows/nutq_windows.h"
#include "host/windows/ovoz_windows.h"

namespace zumrak::host {

// The lock's is in the Qt glue (qulf_ulagich_qt.cpp): it needs the Qt window's handle.
std::unique_ptr<Xizmat> ovozXizmatiniUla(kanal::Uch& hostUchi) { return windowsOvozXizmati(hostUchi); }
std::unique_ptr<Xizmat> nutqXizmatiniUla(kanal::Uch& hostUchi) { return windowsNutqXizmati(hostUchi); }

}  // namespace zumrak::host
