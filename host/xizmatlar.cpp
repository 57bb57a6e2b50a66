#include "host/xizmatlar.h"

#include "kanal/messenger.h"

namespace zumrak::host {

Xizmatlar xizmatlarniRoyxatla(kanal::Uch& hostUchi, HostOynasi& oyna) {
    Xizmatlar x;
    auto qosh = [&x](std::unique_ptr<Xizmat> xizmat) {
        if (xizmat) x.push_back(std::move(xizmat));
    };
    qosh(ovozXizmatiniUla(hostUchi));
    qosh(nutqXizmatiniUla(hostUchi));
    qosh(qulfXizmatiniUla(hostUchi, oyna));
    return x;
}

}  // namespace zumrak::host
