#include "host/xizmatlar.h"

#include "kanal/messenger.h"

namespace zumrak::host {

void xizmatlarniRoyxatla(kanal::Uch& hostUchi) {
    static_cast<void>(hostUchi);
    // voice, then speech recognition, then lock — each added as its back end lands.
}

}  // namespace zumrak::host
