#include "host/linux/linux_ovoz.h"

#include "host/linux/espeak.h"
#include "host/linux/ipdagi_xizmat.h"
#include "host/linux/mp3_manba.h"
#include "host/xizmatlar.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zumrak::host {

LinuxOvozDvigateli::LinuxOvozDvigateli(std::unique_ptr<OvozChiqishi> chiqish)
    : _chiqish(chiqish ? std::move(chiqish) : std::make_unique<OvozChiqishi>()) {
    // Called on the output thread, which is joined before the context goes; Qt drops what is
    // still queued for the context when it is deleted. The context lives on the service's thread.
    QObject* k = _kontekst.get();
    _chiqish->tugaganda([this, k](std::uint64_t chipta) {
        QMetaObject::invokeMethod(
            k, [this, chipta] { if (_tugadi) _tugadi(chipta); }, Qt::QueuedConnection);
    });
}

LinuxOvozDvigateli::~LinuxOvozDvigateli() {
    // The output thread stops before the context goes, so nothing is posted to a dead object.
    _chiqish.reset();
}

void LinuxOvozDvigateli::tugashniKuzat(std::function<void(std::uint64_t)> tugadi) {
    _tugadi = std::move(tugadi);
}

bool LinuxOvozDvigateli::ovozYarat() { return espeak::tayyor(); }

bool LinuxOvozDvigateli::ovozBormi(const std::string& til) {
    const std::string nom = espeak::ovozNomi(til);
    return !nom.empty() && espeak::ovozBormi(nom);
}

bool LinuxOvozDvigateli::ovozniTanla(const std::string& til) {
    const bool bor = ovozBormi(til);
    _ovoz = bor ? espeak::ovozNomi(til) : std::string();
    return bor;
}

int LinuxOvozDvigateli::sozMinutiga(int tezlik) {
    const double wpm = 175.0 * std::pow(3.0, tezlik / 10.0);
    return std::clamp(static_cast<int>(std::lround(wpm)), 80, 450);
}

void LinuxOvozDvigateli::tezlikQoy(int tezlik) { _sozMinutiga = sozMinutiga(tezlik); }

std::optional<std::uint32_t> LinuxOvozDvigateli::gapir(const std::string& matn,
                                                       std::uint64_t chipta) {
    espeak::SintezNatijasi s = espeak::sintez(matn, _ovoz, _sozMinutiga);
    if (s.xato != 0) {
        _chiqish->toxtat();
        return static_cast<std::uint32_t>(s.xato);
    }
    _chiqish->ijro(std::make_unique<BuferManba>(std::move(s.namunalar), espeak::chastota()),
                   chipta);
    return std::nullopt;
}

bool LinuxOvozDvigateli::faylBormi(const std::string& yol) {
    std::error_code x;
    return std::filesystem::exists(std::filesystem::path(yol), x);
}

IjroNatijasi LinuxOvozDvigateli::ijro(const std::string& yol, std::uint64_t chipta) {
    auto m = Mp3Manba::och(yol);
    if (const int* kod = std::get_if<int>(&m))
        return {IjroNatijasi::Turi::ochilmadi, static_cast<std::uint32_t>(*kod)};
    _chiqish->ijro(std::move(std::get<std::unique_ptr<Mp3Manba>>(m)), chipta);
    return {};
}

std::unique_ptr<Xizmat> ovozXizmatiniUla(kanal::Uch& hostUchi) {
    // Synthesis renders the whole text before it answers: on the service's own thread.
    return std::make_unique<IpdagiXizmat>(hostUchi, ovozKanali, [](kanal::Uch& ichki) {
        return std::unique_ptr<Xizmat>(new QismliXizmat<OvozXizmati, LinuxOvozDvigateli>(ichki));
    });
}

}  // namespace zumrak::host
