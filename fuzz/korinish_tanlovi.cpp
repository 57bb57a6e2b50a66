// The view preferences file with arbitrary content: reading never throws, and what was read
// is written back and reads back the same.
//   build/fuzz/fuzz/fuzz_korinish_tanlovi -dict=fuzz/korinish_tanlovi.dict korpus fuzz/tohum/korinish_tanlovi
#include "app/core/fayl.h"
#include "app/core/fayl_ombor.h"
#include "fuzz/fayl_yordam.h"

using namespace zumrak;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::ilovaniTayyorla(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bayt, std::size_t soni) {
    fuzz::faylgaYoz(QStringLiteral("korinish.json"), bayt, soni);
    FaylOmbor ombor(fuzz::papka());
    const KorinishTanlovi oqilgan = fuzz::oxirigacha(ombor.oqi());
    try {
        fuzz::oxirigacha(ombor.yoz(oqilgan));
    } catch (const FaylXatosi&) {
        fuzz::topildi("korinish_tanlovi", "the preferences cannot be written back");
    }
    if (fuzz::oxirigacha(ombor.oqi()) != oqilgan)
        fuzz::topildi("korinish_tanlovi", "the preferences changed on their way through the file");
    return 0;
}
