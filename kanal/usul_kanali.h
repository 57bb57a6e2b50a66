#pragma once

#include "kanal/kodek.h"
#include "kanal/messenger.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zumrak::kanal {

// How a method handler answers one call: a result, an error, or "not implemented". Only the
// first answer counts; dropping every copy unanswered means "not implemented".
class UsulJavobi {
public:
    explicit UsulJavobi(JavobBer ber) : _ber(std::move(ber)) {}

    // A result that cannot be encoded (text that is not UTF-8, ...) is answered with the error
    // "kodlab_bolmadi" instead, so the caller hears of it.
    void natija(const Qiymat& natija = {});
    void xato(std::string_view kod, const std::optional<std::string>& xabar = {},
              const Qiymat& tafsilot = {});
    void amalgaOshirilmagan();

private:
    void yubor(Baytlar b);
    JavobBer _ber;
};

using UsulIshlovchi = std::function<void(const UsulChaqiruvi& chaqiruv, UsulJavobi javob)>;
using KonvertFn = std::function<void(Konvert)>;

// Method calls and events over one named channel of one end of the messenger, in the standard
// method codec. The same class serves both sides: the application calls the host's methods and
// handles its events; a host service handles calls and sends events. Nothing here holds on to
// Qt or to the other side; only bytes cross.
class UsulKanali {
public:
    UsulKanali(Uch& uch, std::string nom);
    UsulKanali(const UsulKanali&) = delete;
    UsulKanali& operator=(const UsulKanali&) = delete;
    // The handler given here is released and never called again; calls that still arrive are
    // answered "not implemented" until another handler is set on the channel.
    ~UsulKanali();

    const std::string& nom() const { return _nom; }

    // Calls `usul` on the other end; `javob` gets the reply through the executor, never inside
    // this call: the result, the error, "not implemented", nobody listening (`ishlovchiYoq`)
    // or reply bytes that could not be read (`buzilgan`). Arguments that cannot be encoded
    // throw `KodekXatosi` here.
    void chaqir(std::string_view usul, const Qiymat& argumentlar, KonvertFn javob);
    // A call nobody answers.
    void hodisaYubor(std::string_view usul, const Qiymat& argumentlar = {});

    // Handles calls (and events) from the other end. Bytes that are not a method call are
    // answered with the error "xabar_buzilgan"; a handler that throws is answered with
    // "ichki_xato". A null handler removes the channel's handler.
    void setMethodHandler(UsulIshlovchi ishlovchi);

private:
    struct Joy;
    Uch& _uch;
    std::string _nom;
    std::shared_ptr<Joy> _joy;
};

}  // namespace zumrak::kanal
