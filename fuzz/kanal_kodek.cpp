// The channel codec on arbitrary bytes, read as a message, a method call and a reply envelope.
// A read either fails with KodekXatosi or gives a value that is written back, read again to an
// equal value, and written again to the same bytes (the writer's form is a fixed point).
// Anything else (another exception, a mismatch, a sanitizer report) is a finding.
//   cmake --preset fuzz && cmake --build --preset fuzz
//   build/fuzz/fuzz/fuzz_kanal_kodek -dict=fuzz/kanal_kodek.dict korpus fuzz/tohum/kanal_kodek
#include "kanal/kodek.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace zumrak::kanal;

[[noreturn]] void topildi(const char* nima) {
    std::fprintf(stderr, "kanal_kodek: %s\n", nima);
    std::abort();
}

// Write-read-write of a decoded value through one of the codec's pairs.
template <class Yoz, class Oqi, class Teng>
void aylantir(const Yoz& yoz, const Oqi& oqi, const Teng& teng) {
    Baytlar birinchi;
    try {
        birinchi = yoz();
    } catch (const KodekXatosi&) {
        topildi("a value the reader accepted cannot be written");
    }
    try {
        const auto qayta = oqi(birinchi);
        if (!teng(qayta)) topildi("the written bytes read back to another value");
    } catch (const KodekXatosi&) {
        topildi("the reader refuses what the writer wrote");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bayt, std::size_t soni) {
    const BaytKorinishi xabar(bayt, soni);

    try {
        const Qiymat q = decodeMessage(xabar);
        aylantir([&] { return encodeMessage(q); }, [](const Baytlar& b) { return decodeMessage(b); },
                 [&](const Qiymat& r) { return r == q && encodeMessage(r) == encodeMessage(q); });
    } catch (const KodekXatosi&) {
    }

    try {
        const UsulChaqiruvi c = decodeMethodCall(xabar);
        aylantir([&] { return encodeMethodCall(c.usul, c.argumentlar); },
                 [](const Baytlar& b) { return decodeMethodCall(b); },
                 [&](const UsulChaqiruvi& r) {
                     return r.usul == c.usul && r.argumentlar == c.argumentlar &&
                            encodeMethodCall(r.usul, r.argumentlar) ==
                                encodeMethodCall(c.usul, c.argumentlar);
                 });
    } catch (const KodekXatosi&) {
    }

    try {
        const Konvert k = decodeEnvelope(xabar);
        auto yoz = [](const Konvert& j) {
            switch (j.turi) {
            case KonvertTuri::natija: return encodeSuccessEnvelope(j.natija);
            case KonvertTuri::xato: return encodeErrorEnvelope(j.kod, j.xabar, j.tafsilot);
            case KonvertTuri::amalgaOshirilmagan: return Baytlar{};
            case KonvertTuri::ishlovchiYoq:
            case KonvertTuri::buzilgan: break;
            }
            topildi("bytes read as an envelope the channel alone may say");
        };
        aylantir([&] { return yoz(k); }, [](const Baytlar& b) { return decodeEnvelope(b); },
                 [&](const Konvert& r) {
                     return r.turi == k.turi && r.natija == k.natija && r.kod == k.kod &&
                            r.xabar == k.xabar && r.tafsilot == k.tafsilot && yoz(r) == yoz(k);
                 });
    } catch (const KodekXatosi&) {
    }
    return 0;
}
