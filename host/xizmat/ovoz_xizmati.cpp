#include "host/xizmat/ovoz_xizmati.h"

#include "host/xizmat/xizmat_yordam.h"

namespace zumrak::host {

OvozXizmati::OvozXizmati(kanal::Uch& hostUchi, OvozDvigateli& dvigatel) : _d(dvigatel) {
    _d.tugashniKuzat([this, tirik = std::weak_ptr<bool>(_tirik)](std::uint64_t chipta) {
        if (tirik.lock()) tugadi(chipta);
    });
    _kanal = std::make_unique<kanal::UsulKanali>(hostUchi, ovozKanali);
    _kanal->setMethodHandler([this](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi javob) {
        if (c.usul == "holat") {
            _holat(std::move(javob));
        } else if (c.usul == "oqi") {
            _oqi(c.argumentlar, std::move(javob));
        } else if (c.usul == "ijro") {
            _ijro(c.argumentlar, std::move(javob));
        } else if (c.usul == "toxtat") {
            _toxtat();
            javob.natija();
        } else {
            javob.amalgaOshirilmagan();
        }
    });
}

OvozXizmati::~OvozXizmati() {
    _tirik.reset();
    _kanal.reset();
}

bool OvozXizmati::_ovozniTayyorla() {
    if (_ovozBor) return true;
    if (_ovozUrinildi) return false;  // a failed creation is final
    _ovozUrinildi = true;
    _ovozBor = _d.ovozYarat();
    return _ovozBor;
}

void OvozXizmati::_holat(kanal::UsulJavobi javob) {
    const bool tayyor = _ovozniTayyorla();
    kanal::Qiymat::Royxat tillar;
    if (tayyor)
        for (const char* til : ovozTillari)
            if (_d.ovozBormi(til)) tillar.emplace_back(til);
    kanal::Lugat l;
    l.qoy("tayyor", tayyor);
    l.qoy("tillar", std::move(tillar));
    if (!tayyor) l.qoy("xato", "dvigatel_yoq");
    javob.natija(std::move(l));
}

void OvozXizmati::_oqi(const kanal::Qiymat& a, kanal::UsulJavobi javob) {
    const std::string matn = matnArg(a, "matn");
    if (!a.lugatmi() || matn.empty()) return javob.natija(okJavobi(false, "matn_bosh"));
    if (!_ovozniTayyorla() || !_d.tayyorla()) return javob.natija(okJavobi(false, "dvigatel_yoq"));
    // A rate the engine cannot take is refused as SAPI refuses it, before anything is cut off.
    const std::optional<int> tezlik = tezlikDarajasi(haqiqiyArg(a, "tezlik", 1.0));
    if (!tezlik) return javob.natija(okJavobi(false, "oqilmadi " + hexKod(notogriArgument)));
    _ijroniYop();
    const std::string til = matnArg(a, "til");
    const std::string ovozTili = _d.ovozniTanla(til) ? til : "sukut";
    _d.tezlikQoy(*tezlik);
    const std::uint64_t chipta = _keyingiChipta++;
    if (auto kod = _d.gapir(matn, chipta)) {
        _gapId = -1;
        _gapChipta = 0;
        kanal::Lugat l = okJavobi(false, "oqilmadi " + hexKod(*kod));
        l.qoy("ovozTili", ovozTili);
        return javob.natija(std::move(l));
    }
    _gapId = butunArg(a, "id");
    _gapChipta = chipta;
    kanal::Lugat l = okJavobi(true, {});
    l.qoy("ovozTili", ovozTili);
    javob.natija(std::move(l));
}

void OvozXizmati::_ijro(const kanal::Qiymat& a, kanal::UsulJavobi javob) {
    const std::string yol = matnArg(a, "yol");
    if (yol.empty() || !_d.faylBormi(yol)) return javob.natija(okJavobi(false, "fayl_yoq"));
    if (!_d.tayyorla()) return javob.natija(okJavobi(false, "dvigatel_yoq"));
    if (_ovozBor) _d.gapirishniToxtat();
    _gapId = -1;
    _gapChipta = 0;
    _ijroniYop();
    const std::uint64_t chipta = _keyingiChipta++;
    const IjroNatijasi n = _d.ijro(yol, chipta);
    switch (n.turi) {
        case IjroNatijasi::Turi::ochilmadi:
            return javob.natija(okJavobi(false, "mci_ochilmadi " + hexKod(n.kod)));
        case IjroNatijasi::Turi::ijroXato:
            _ijroniYop();
            return javob.natija(okJavobi(false, "mci_ijro " + hexKod(n.kod)));
        case IjroNatijasi::Turi::boshlandi:
            break;
    }
    _ijroId = butunArg(a, "id");
    _ijroChipta = chipta;
    kanal::Lugat l = okJavobi(true, {});
    l.qoy("ovozTili", "zuza");
    javob.natija(std::move(l));
}

void OvozXizmati::_toxtat() {
    _ijroniYop();
    if (_ovozBor) _d.gapirishniToxtat();
    _gapId = -1;
    _gapChipta = 0;
}

void OvozXizmati::_ijroniYop() {
    const bool ochiq = _ijroChipta != 0;
    _ijroId = -1;
    _ijroChipta = 0;
    if (ochiq) _d.ijroniYop();
}

void OvozXizmati::tugadi(std::uint64_t chipta) {
    std::int64_t id = -1;
    if (chipta != 0 && chipta == _gapChipta) {
        id = _gapId;
        _gapId = -1;
        _gapChipta = 0;
    } else if (chipta != 0 && chipta == _ijroChipta) {
        id = _ijroId;
        _ijroId = -1;
        _ijroChipta = 0;
        _d.ijroniYop();
    } else {
        return;  // a sound already cut off
    }
    if (id >= 0 && _kanal)
        _kanal->hodisaYubor("tugadi", kanal::Qiymat::map({{"id", static_cast<std::int64_t>(id)}}));
}

}  // namespace zumrak::host
