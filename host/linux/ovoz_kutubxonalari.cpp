#include "host/linux/ovoz_kutubxonalari.h"

namespace zumrak::host {

namespace {

template <class J>
const J* natija(const KechJadval<J>& y, std::string* xato) {
    if (xato) *xato = y.xato;
    return y.ok ? &y.j : nullptr;
}

}  // namespace

// The file names are the sonames of the libraries the build found.
const SphinxFunksiyalari* sphinx(std::string* xato) {
    static const auto y =
        kechYukla<SphinxFunksiyalari>(ZUMRAK_LIBPOCKETSPHINX, [](KechKutubxona& k, SphinxFunksiyalari& j) {
            bool ok = true;
            ZUMRAK_SPHINX(ZUMRAK_KECH_OL)
            return ok;
        });
    return natija(y, xato);
}

const EspeakFunksiyalari* espeakKutubxonasi(std::string* xato) {
    static const auto y =
        kechYukla<EspeakFunksiyalari>(ZUMRAK_LIBESPEAK_NG, [](KechKutubxona& k, EspeakFunksiyalari& j) {
            bool ok = true;
            ZUMRAK_ESPEAK(ZUMRAK_KECH_OL)
            return ok;
        });
    return natija(y, xato);
}

const Mpg123Funksiyalari* mpg123(std::string* xato) {
    static const auto y =
        kechYukla<Mpg123Funksiyalari>(ZUMRAK_LIBMPG123, [](KechKutubxona& k, Mpg123Funksiyalari& j) {
            bool ok = true;
            ZUMRAK_MPG123(ZUMRAK_KECH_OL)
            // Once per process, before any handle (the library asks for it).
            return ok && j.mpg123_init() == MPG123_OK;
        });
    return natija(y, xato);
}

const PulseFunksiyalari* pulse(std::string* xato) {
    static const auto y =
        kechYukla<PulseFunksiyalari>(ZUMRAK_LIBPULSE_SIMPLE, [](KechKutubxona& k, PulseFunksiyalari& j) {
            bool ok = true;
            ZUMRAK_PULSE(ZUMRAK_KECH_OL)
            return ok;
        });
    return natija(y, xato);
}

}  // namespace zumrak::host
