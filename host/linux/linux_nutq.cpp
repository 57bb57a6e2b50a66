#include "host/linux/ipdagi_xizmat.h"
#include "host/linux/qt_xizmat_taymeri.h"
#include "host/linux/sphinx_dvigateli.h"
#include "host/xizmat/nutq_xizmati.h"
#include "host/xizmatlar.h"

namespace zumrak::host {

std::unique_ptr<Xizmat> nutqXizmatiniUla(kanal::Uch& hostUchi) {
    // Sound server round trips, opening and closing the capture and decoding an utterance take
    // tens of milliseconds each: they run on the service's own thread.
    return std::make_unique<IpdagiXizmat>(hostUchi, nutqKanali, [](kanal::Uch& ichki) {
        return std::unique_ptr<Xizmat>(
            new QismliXizmat<NutqXizmati, SphinxDvigateli, QtXizmatTaymeri>(ichki));
    });
}

}  // namespace zumrak::host
