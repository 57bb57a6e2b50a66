// Malformed input: every bad message must end in a KodekXatosi that says what and where, never in
// a crash, an over-read or an allocation sized by the input.
#include "kanal/kodek.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace zumrak::kanal {
namespace {

enum class Oquvchi { xabar, chaqiruv, konvert };

void oqi(Oquvchi o, const Baytlar& b) {
    switch (o) {
    case Oquvchi::xabar: decodeMessage(b); return;
    case Oquvchi::chaqiruv: decodeMethodCall(b); return;
    case Oquvchi::konvert: decodeEnvelope(b); return;
    }
}

Baytlar ichmaIchRoyxat(std::size_t chuqurlik) {
    Baytlar b;
    for (std::size_t i = 0; i < chuqurlik; ++i) b.insert(b.end(), {12, 1});
    b.push_back(0);
    return b;
}

struct Buzuq {
    const char* nomi;
    Oquvchi oquvchi;
    Baytlar baytlar;
    KodekXatoTuri turi;
    std::size_t offset;
};

using enum KodekXatoTuri;
using enum Oquvchi;

const std::vector<Buzuq> buzuqlar = {
    // Cut short inside each kind.
    {"empty message", xabar, {}, yetarliEmas, 0},
    {"int32 cut", xabar, {3, 1, 2}, yetarliEmas, 1},
    {"int64 cut", xabar, {4, 1, 2, 3, 4, 5, 6, 7}, yetarliEmas, 1},
    {"float64 cut in padding", xabar, {6, 0, 0}, yetarliEmas, 3},
    {"float64 cut in value", xabar, {6, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}, yetarliEmas, 8},
    {"text size missing", xabar, {7}, yetarliEmas, 1},
    {"2-byte size cut", xabar, {7, 254, 1}, yetarliEmas, 2},
    {"4-byte size cut", xabar, {7, 255, 1, 0}, yetarliEmas, 2},
    {"list element cut", xabar, {12, 2, 3, 1}, yetarliEmas, 3},
    {"map key cut", xabar, {13, 1, 7}, yetarliEmas, 3},
    {"map value missing", xabar, {13, 1, 7, 1, 'a'}, yetarliEmas, 5},
    // Sizes that run past the end; the 4 GiB one must be refused before anything is allocated.
    {"text past end", xabar, {7, 5, 'a', 'b'}, olchamKatta, 2},
    {"bytes of 4 GiB", xabar, {8, 255, 0xFF, 0xFF, 0xFF, 0xFF, 0}, olchamKatta, 6},
    {"list count past end", xabar, {12, 5, 0, 0}, olchamKatta, 2},
    {"map count past end", xabar, {13, 200, 7, 1, 'a', 0}, olchamKatta, 2},
    // Type bytes the format does not have (5, 9-11 and 14 belong to kinds we do not carry).
    {"type 5", xabar, {5}, notanishTur, 0},
    {"type 9 in a list", xabar, {12, 1, 9}, notanishTur, 2},
    {"type 14", xabar, {14}, notanishTur, 0},
    {"type 255", xabar, {255}, notanishTur, 0},
    // Trailing garbage.
    {"two nulls", xabar, {0, 0}, ortiqchaBayt, 1},
    {"byte after int32", xabar, {3, 1, 0, 0, 0, 0xFF}, ortiqchaBayt, 5},
    // Nesting past the limit: the list at depth 64 starts at byte 128.
    {"65 nested lists", xabar, ichmaIchRoyxat(chuqurlikChegarasi + 1), judaChuqur, 128},
    // Text that is not UTF-8, at the offending byte.
    {"bad continuation", xabar, {7, 2, 0xC3, 0x28}, notogriMatn, 2},
    {"overlong NUL", xabar, {7, 2, 0xC0, 0x80}, notogriMatn, 2},
    {"surrogate", xabar, {7, 3, 0xED, 0xA0, 0x80}, notogriMatn, 2},
    {"past U+10FFFF", xabar, {7, 4, 0xF4, 0x90, 0x80, 0x80}, notogriMatn, 2},
    {"sequence cut by the size", xabar, {7, 3, 'a', 0xE2, 0x82}, notogriMatn, 3},
    {"key not UTF-8", xabar, {13, 1, 7, 1, 0xFF, 0}, notogriMatn, 4},
    // Maps.
    {"key not a text", xabar, {13, 1, 3, 1, 0, 0, 0, 0}, kalitMatnEmas, 2},
    {"duplicate key", xabar, {13, 2, 7, 1, 'a', 0, 7, 1, 'a', 0}, takroriyKalit, 6},
    {"padding not zero", xabar, {6, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
     tekislashNolEmas, 2},
    // Method calls.
    {"empty call", chaqiruv, {}, yetarliEmas, 0},
    {"call name not a text", chaqiruv, {3, 1, 0, 0, 0, 0}, notogriChaqiruv, 0},
    {"call name past end", chaqiruv, {7, 9, 'f'}, olchamKatta, 2},
    {"call without arguments", chaqiruv, {7, 1, 'f'}, yetarliEmas, 3},
    {"call with trailing byte", chaqiruv, {7, 1, 'f', 0, 0}, ortiqchaBayt, 4},
    // Reply envelopes.
    {"envelope byte 2", konvert, {2, 0}, notogriKonvert, 0},
    {"success without value", konvert, {0}, yetarliEmas, 1},
    {"success with trailing byte", konvert, {0, 0, 0}, ortiqchaBayt, 2},
    {"error code not a text", konvert, {1, 0, 0, 0}, notogriKonvert, 1},
    {"error code cut", konvert, {1, 7, 3, 'e'}, olchamKatta, 3},
    {"error message a number", konvert, {1, 7, 1, 'e', 3, 1, 0, 0, 0, 0}, notogriKonvert, 4},
    {"error without details", konvert, {1, 7, 1, 'e', 0}, yetarliEmas, 5},
};

TEST(KodekBuzuq, EachMalformedInput_ShouldFailWithItsErrorAndOffset) {
    for (const auto& b : buzuqlar) {
        SCOPED_TRACE(b.nomi);
        try {
            oqi(b.oquvchi, b.baytlar);
            ADD_FAILURE() << "decoded";
        } catch (const KodekXatosi& e) {
            EXPECT_EQ(e.turi(), b.turi) << e.what();
            EXPECT_EQ(e.offset(), b.offset) << e.what();
        }
    }
}

TEST(KodekBuzuq, ErrorText_ShouldSayWhereAndWhat) {
    try {
        decodeMessage(Baytlar{12, 1, 7, 5, 'a', 'b'});
        FAIL();
    } catch (const KodekXatosi& e) {
        EXPECT_EQ(e.nima(), "matn");
        EXPECT_STREQ(e.what(),
                     "Xabarni o'qib bo'lmadi: 4-baytda matn: o'lcham xabar oxiridan oshib ketadi "
                     "(5 bayt)");
    }
}

// A poor man's fuzzer: random mutations of valid messages. Whatever decodes must re-encode to
// bytes that decode to the same value and encode to themselves again.
TEST(KodekBuzuq, MutatedMessages_ShouldFailCleanlyOrRoundTrip) {
    const std::vector<Baytlar> namunalar = {
        encodeMessage(Qiymat::map({{"ok", true},
                                   {"xato", "mikrofon_ochirilgan"},
                                   {"tashxis", "Mikrofon: o\xCA\xBB" "chiq"},
                                   {"muddatMs", std::int64_t{1} << 33},
                                   {"d", 0.125}})),
        encodeMessage(Qiymat::list({1, -1, 2.5, "ab", Baytlar{1, 2, 3}, nullptr, false,
                                    Qiymat::list({Qiymat::map({{"k", 1e-9}})})})),
        encodeMessage(std::string(300, 'z')),
        encodeMethodCall("tingla", Qiymat::map({{"variantlar", Qiymat::list({"yes", "no"})},
                                                {"muddatMs", 8000}})),
        encodeSuccessEnvelope(Qiymat::map({{"qulf", true}, {"hook", false}})),
        encodeErrorEnvelope("band", std::string("Qurilma band"), Qiymat::list({3.5})),
    };

    std::mt19937 tasodif(20240611u);
    auto son = [&](std::size_t n) { return static_cast<std::size_t>(tasodif() % n); };
    const std::uint8_t qiziq[] = {0, 1, 3, 4, 6, 7, 8, 12, 13, 253, 254, 255, 0x80, 0xC0};

    std::size_t oqildi = 0;
    for (int takror = 0; takror < 20000; ++takror) {
        Baytlar b = namunalar[son(namunalar.size())];
        const std::size_t ozgarish = 1 + son(3);
        for (std::size_t m = 0; m < ozgarish && !b.empty(); ++m) {
            const std::size_t i = son(b.size());
            switch (son(6)) {
            case 0: b[i] ^= static_cast<std::uint8_t>(1u << son(8)); break;
            case 1: b[i] = qiziq[son(std::size(qiziq))]; break;
            case 2: b[i] = static_cast<std::uint8_t>(tasodif()); break;
            case 3:
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(i), qiziq[son(std::size(qiziq))]);
                break;
            case 4: b.erase(b.begin() + static_cast<std::ptrdiff_t>(i)); break;
            case 5: b.resize(i); break;
            }
        }

        for (Oquvchi o : {xabar, chaqiruv, konvert}) {
            try {
                switch (o) {
                case xabar: {
                    const Qiymat q = decodeMessage(b);
                    const Baytlar qayta = encodeMessage(q);
                    const Qiymat q2 = decodeMessage(qayta);
                    EXPECT_EQ(q2, q);
                    EXPECT_EQ(encodeMessage(q2), qayta);
                    break;
                }
                case chaqiruv: {
                    const UsulChaqiruvi c = decodeMethodCall(b);
                    const UsulChaqiruvi c2 =
                        decodeMethodCall(encodeMethodCall(c.usul, c.argumentlar));
                    EXPECT_EQ(c2.usul, c.usul);
                    EXPECT_EQ(c2.argumentlar, c.argumentlar);
                    break;
                }
                case konvert: {
                    const Konvert k = decodeEnvelope(b);
                    Baytlar qayta;
                    if (k.turi == KonvertTuri::natija) qayta = encodeSuccessEnvelope(k.natija);
                    if (k.turi == KonvertTuri::xato)
                        qayta = encodeErrorEnvelope(k.kod, k.xabar, k.tafsilot);
                    const Konvert k2 = decodeEnvelope(qayta);
                    EXPECT_EQ(k2.turi, k.turi);
                    EXPECT_EQ(k2.natija, k.natija);
                    EXPECT_EQ(k2.kod, k.kod);
                    EXPECT_EQ(k2.xabar, k.xabar);
                    EXPECT_EQ(k2.tafsilot, k.tafsilot);
                    break;
                }
                }
                ++oqildi;
            } catch (const KodekXatosi&) {
            }
        }
        if (HasFailure()) break;  // one bad case is enough to read
    }
    // The mutations must leave some messages readable, or the round trip was never exercised.
    EXPECT_GT(oqildi, 1000u);
}

}  // namespace
}  // namespace zumrak::kanal
