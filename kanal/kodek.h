#pragma once

#include "kanal/baytlar.h"
#include "kanal/qiymat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zumrak::kanal {

// The standard message codec. One type byte per value (0 null, 1 true, 2 false, 3 int32,
// 4 int64, 6 float64, 7 text, 8 byte list, 12 list, 13 map); a size is one byte below 254,
// else 254 and 2 bytes, or 255 and 4 bytes; everything little endian; a float64 starts at a
// multiple of 8 from the start of the message, after zero padding bytes.

// Lists and maps nest at most this deep; deeper input is refused before it can exhaust the stack.
inline constexpr std::size_t chuqurlikChegarasi = 64;

// Why a message could not be read or written.
enum class KodekXatoTuri {
    yetarliEmas,       // the message ends inside a value
    olchamKatta,       // a size or count runs past the end of the message
    notanishTur,       // a type byte the format does not know
    ortiqchaBayt,      // bytes left after the last value
    judaChuqur,        // lists and maps nested deeper than `chuqurlikChegarasi`
    notogriMatn,       // text that is not UTF-8
    kalitMatnEmas,     // a map key that is not a text
    takroriyKalit,     // the same key twice in one map
    tekislashNolEmas,  // a non-zero padding byte before a double
    notogriChaqiruv,   // a method call whose name is not a text
    notogriKonvert,    // a reply that is neither a success nor an error as the format has them
    sigmaydi,          // writing: a size the format cannot express (4 GiB and more)
};

// A message that cannot be read (or a value that cannot be written). Says where: the offset in
// the message at which the failing read began, and what was being read.
class KodekXatosi : public std::runtime_error {
public:
    // `izoh` adds a detail to the text (a size, a byte); `yozishda`: a value was being written.
    KodekXatosi(KodekXatoTuri turi, std::size_t offset, std::string nima,
                const std::string& izoh = {}, bool yozishda = false);

    KodekXatoTuri turi() const { return _turi; }
    std::size_t offset() const { return _offset; }
    const std::string& nima() const { return _nima; }

private:
    KodekXatoTuri _turi;
    std::size_t _offset;
    std::string _nima;
};

using BaytKorinishi = std::span<const std::uint8_t>;

// Index of the first byte that breaks UTF-8 (overlong forms, surrogates and code points past
// U+10FFFF included), or npos when the text is valid.
std::size_t utf8Buzilishi(std::string_view s);

// Throws `KodekXatosi` for text that is not UTF-8, nesting deeper than `chuqurlikChegarasi` and
// sizes past 32 bits: the codec writes nothing it would refuse to read.
Baytlar encodeMessage(const Qiymat& qiymat);
// Exactly one value and nothing after it; anything else throws `KodekXatosi`.
Qiymat decodeMessage(BaytKorinishi xabar);

// The method codec: a call is the method name (a text value) followed by the arguments value.
struct UsulChaqiruvi {
    std::string usul;
    Qiymat argumentlar;
};

Baytlar encodeMethodCall(std::string_view usul, const Qiymat& argumentlar = {});
UsulChaqiruvi decodeMethodCall(BaytKorinishi xabar);

// What a call's reply says. The codec's replies are the first three; `ishlovchiYoq` (nobody
// listens on the channel) and `buzilgan` (the reply bytes could not be read) are said by the
// channel, never read from bytes.
enum class KonvertTuri { natija, xato, amalgaOshirilmagan, ishlovchiYoq, buzilgan };

struct Konvert {
    KonvertTuri turi = KonvertTuri::amalgaOshirilmagan;
    Qiymat natija;                     // natija: the result
    std::string kod;                   // xato: the error code
    std::optional<std::string> xabar;  // xato: its message; ishlovchiYoq, buzilgan: what happened
    Qiymat tafsilot;                   // xato: its details

    bool okmi() const { return turi == KonvertTuri::natija; }
};

// Success: byte 0 and the result. Error: byte 1, the code (text), the message (text or null)
// and the details (any value). No bytes at all: "not implemented".
Baytlar encodeSuccessEnvelope(const Qiymat& natija);
Baytlar encodeErrorEnvelope(std::string_view kod, const std::optional<std::string>& xabar = {},
                            const Qiymat& tafsilot = {});
// Empty bytes give `amalgaOshirilmagan`; malformed ones throw `KodekXatosi`.
Konvert decodeEnvelope(BaytKorinishi javob);

}  // namespace zumrak::kanal
