#include "kanal/usul_kanali.h"

#include <exception>

namespace zumrak::kanal {

void UsulJavobi::natija(const Qiymat& natija) {
    Baytlar b;
    try {
        b = encodeSuccessEnvelope(natija);
    } catch (const KodekXatosi& e) {
        b = encodeErrorEnvelope("kodlab_bolmadi", std::string(e.what()));
    }
    yubor(std::move(b));
}

void UsulJavobi::xato(std::string_view kod, const std::optional<std::string>& xabar,
                      const Qiymat& tafsilot) {
    Baytlar b;
    try {
        b = encodeErrorEnvelope(kod, xabar, tafsilot);
    } catch (const KodekXatosi& e) {
        b = encodeErrorEnvelope("kodlab_bolmadi", std::string(e.what()));
    }
    yubor(std::move(b));
}

void UsulJavobi::amalgaOshirilmagan() { yubor({}); }

void UsulJavobi::yubor(Baytlar b) {
    if (_ber) _ber(std::move(b));
}

// The handler slot the messenger's handler reads; emptied when the channel object goes away,
// so a handler that captured its owner is never called after the owner is gone.
struct UsulKanali::Joy {
    UsulIshlovchi ishlovchi;
};

UsulKanali::UsulKanali(Uch& uch, std::string nom)
    : _uch(uch), _nom(std::move(nom)), _joy(std::make_shared<Joy>()) {}

UsulKanali::~UsulKanali() { _joy->ishlovchi = nullptr; }

void UsulKanali::chaqir(std::string_view usul, const Qiymat& argumentlar, KonvertFn javob) {
    Baytlar xabar = encodeMethodCall(usul, argumentlar);
    if (!javob) {
        _uch.send(_nom, std::move(xabar));
        return;
    }
    _uch.send(_nom, std::move(xabar), [nom = _nom, javob = std::move(javob)](Javob j) {
        Konvert k;
        if (j.turi == JavobTuri::ishlovchiYoq) {
            k.turi = KonvertTuri::ishlovchiYoq;
            k.xabar = "\"" + nom + "\" kanalida ishlovchi yo'q";
        } else {
            try {
                k = decodeEnvelope(j.baytlar);
            } catch (const KodekXatosi& e) {
                k = Konvert{};
                k.turi = KonvertTuri::buzilgan;
                k.xabar = e.what();
            }
        }
        javob(std::move(k));
    });
}

void UsulKanali::hodisaYubor(std::string_view usul, const Qiymat& argumentlar) {
    _uch.send(_nom, encodeMethodCall(usul, argumentlar));
}

void UsulKanali::setMethodHandler(UsulIshlovchi ishlovchi) {
    if (!ishlovchi) {
        _joy->ishlovchi = nullptr;
        _uch.setHandler(_nom, {});
        return;
    }
    _joy->ishlovchi = std::move(ishlovchi);
    _uch.setHandler(_nom, [joy = _joy](const Baytlar& xabar, JavobBer ber) {
        UsulJavobi javob(std::move(ber));
        // Copy: the handler may replace itself, or its channel object, while it runs.
        UsulIshlovchi ishlovchi = joy->ishlovchi;
        if (!ishlovchi) {
            javob.amalgaOshirilmagan();
            return;
        }
        UsulChaqiruvi chaqiruv;
        try {
            chaqiruv = decodeMethodCall(xabar);
        } catch (const KodekXatosi& e) {
            javob.xato("xabar_buzilgan", std::string(e.what()));
            return;
        }
        try {
            ishlovchi(chaqiruv, javob);
        } catch (const std::exception& e) {
            javob.xato("ichki_xato", std::string(e.what()));
        } catch (...) {
            javob.xato("ichki_xato");
        }
    });
}

}  // namespace zumrak::kanal
