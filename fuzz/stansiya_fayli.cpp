// The station file with arbitrary content. Whatever it holds, the station must come out with an
// API base it can use and without a session; the reader never throws.
//   build/fuzz/fuzz/fuzz_stansiya_fayli -dict=fuzz/stansiya_fayli.dict korpus fuzz/tohum/stansiya_fayli
#include "app/core/stansiya.h"
#include "fuzz/fayl_yordam.h"

using namespace zumrak;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::ilovaniTayyorla(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bayt, std::size_t soni) {
    fuzz::faylgaYoz(QStringLiteral("stansiya.json"), bayt, soni);
    const Stansiya s = stansiyaFaylidan(fuzz::papka());
    if (!apiManzilmi(s.api)) fuzz::topildi("stansiya_fayli", "an API base that is not usable");
    if (s.sessiya) fuzz::topildi("stansiya_fayli", "a session out of the file");
    return 0;
}
