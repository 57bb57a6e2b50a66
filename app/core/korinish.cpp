/*
 * Holds the view preferences, loaded asynchronously from a shared store. `build` reads the store
 * and records either the value or the error. It skips that step if the holder's guard no longer
 * holds or a choice was made during the read. `tanla` counts the choice, shows it at once, and
 * then writes it. `korinishniYukla` starts `build` in the background and swallows its error.
 */
#include "app/core/korinish.h"

namespace zumrak {

Korinish::Korinish(std::shared_ptr<KorinishOmbor> ombor) : _ombor(std::move(ombor)) {
    if (!_ombor) throw HolatXatosi("Korinish: ombor berilmagan");
}

void Korinish::qiymatQoy(const KorinishTanlovi& t) {
    // Setting the same value while already ready emits nothing. Leaving the loading or error state
    // always emits.
    const bool ozgarmadi = _holat == Holat::tayyor && _qiymat == t;
    _holat = Holat::tayyor;
    _qiymat = t;
    _xato = nullptr;
    if (!ozgarmadi) emit ozgardi();
}

QCoro::Task<KorinishTanlovi> Korinish::build() {
    // The guard, the store and the choice count are captured before the await. After it, the
    // holder is touched only if the guard holds and no choice came in the meantime.
    const Qorovul q = _tirik.qorovul();
    const auto ombor = _ombor;
    const std::uint64_t tanlovlar = _tanlovlar;
    std::exception_ptr xato;
    try {
        const KorinishTanlovi t = co_await ombor->oqi();
        if (q && tanlovlar == _tanlovlar) qiymatQoy(t);
        co_return t;
    } catch (...) {
        xato = std::current_exception();
    }
    // A stale or orphaned read leaves the state alone, but its error still goes to the caller.
    if (q && tanlovlar == _tanlovlar) {
        _holat = Holat::xato;
        _xato = xato;
        emit ozgardi();
    }
    std::rethrow_exception(xato);
}

QCoro::Task<> Korinish::tanla(KorinishTanlovi yangi) {
    // Counted before the value is set, so any read still in flight becomes stale.
    ++_tanlovlar;
    qiymatQoy(yangi);
    const auto ombor = _ombor;  // the write may outlive the holder
    co_await ombor->yoz(yangi);
}

void korinishniYukla(const std::shared_ptr<Korinish>& k) {
    auto yukla = [](QCoro::Task<KorinishTanlovi> t) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            // Already the holder's state; readers fall back to the defaults.
        }
    };
    // The error is caught inside the wrapper, so this task never throws. When the read was not
    // stale, `build` has already stored the error in the state.
    yolgaQoy(yukla(k->build()), "korinish");
}

}  // namespace zumrak
