#include "host/linux/ovoz_kutubxonalari.h"

namespace zumrak::host {

namespace {

// The table of `nom` (a soname the build found), loaded on the first call from any thread.
template <class J, class Toldir>
const J* jadval(const char* nom, Toldir toldir, std::string* xato) {
    static const auto y = kechYukla<J>(nom, toldir);
    if (xato) *xato = y.xato;
    return y.ok ? &y.j : nullptr;
}

}  // namespace

const SphinxFunksiyalari* sphinx(std::string* xato) {
    return jadval<SphinxFunksiyalari>(
        ZUMRAK_LIBPOCKETSPHINX, ZUMRAK_KECH_TOLDIR(SphinxFunksiyalari, ZUMRAK_SPHINX), xato);
}

const EspeakFunksiyalari* espeakKutubxonasi(std::string* xato) {
    return jadval<EspeakFunksiyalari>(
        ZUMRAK_LIBESPEAK_NG, ZUMRAK_KECH_TOLDIR(EspeakFunksiyalari, ZUMRAK_ESPEAK), xato);
}

const Mpg123Funksiyalari* mpg123(std::string* xato) {
    return jadval<Mpg123Funksiyalari>(
        ZUMRAK_LIBMPG123,
        [](KechKutubxona& k, Mpg123Funksiyalari& j) {
            // Once per process, before any handle (the library asks for it).
            return ZUMRAK_KECH_TOLDIR(Mpg123Funksiyalari, ZUMRAK_MPG123)(k, j) &&
                   j.mpg123_init() == MPG123_OK;
        },
        xato);
}

const PulseFunksiyalari* pulse(std::string* xato) {
    return jadval<PulseFunksiyalari>(
        ZUMRAK_LIBPULSE_SIMPLE, ZUMRAK_KECH_TOLDIR(PulseFunksiyalari, ZUMRAK_PULSE), xato);
}

}  // namespace zumrak::host
