/*
 * Converts Qiymat values to and from the channel's byte format, and frames method calls and reply
 * envelopes on top of that format. Writing goes through Yozuvchi, which appends to one byte vector
 * and throws KodekXatosi marked as a write failure at the vector's current length. Reading goes
 * through Kursor, which walks a span with one offset and throws at the offset where the failing
 * read began. Each decode function reads its parts in order and ends with oxiri, so trailing bytes
 * are refused. Double padding is counted from the first byte of the whole buffer, envelope byte
 * included, so the writer and the reader must agree on where the buffer starts.
 */
#include "kanal/kodek.h"

#include <bit>
#include <limits>

namespace zumrak::kanal {

namespace {

// A byte not listed here, such as 5 or 9, falls to the decoder's default case and is refused as
// unknown.
enum TurBayti : std::uint8_t {
    bosh = 0,
    rost = 1,
    yolgon = 2,
    butun32 = 3,
    butun64 = 4,
    haqiqiy = 6,
    matn = 7,
    baytlar = 8,
    royxat = 12,
    lugat = 13,
};

// A size below 254 is written as its own single byte, so 254 itself must be written in the long
// form, as bytes 254, 254, 0.
constexpr std::uint8_t ikkiBaytliOlcham = 254;
constexpr std::uint8_t tortBaytliOlcham = 255;
constexpr std::size_t tekislash = 8;

const char* sabab(KodekXatoTuri turi) {
    switch (turi) {
    case KodekXatoTuri::yetarliEmas: return "xabar kutilmaganda tugadi";
    case KodekXatoTuri::olchamKatta: return "o'lcham xabar oxiridan oshib ketadi";
    case KodekXatoTuri::notanishTur: return "noma'lum tur bayti";
    case KodekXatoTuri::ortiqchaBayt: return "qiymatdan keyin ortiqcha baytlar bor";
    case KodekXatoTuri::judaChuqur: return "ichma-ich joylashuv juda chuqur";
    case KodekXatoTuri::notogriMatn: return "matn UTF-8 emas";
    case KodekXatoTuri::kalitMatnEmas: return "lug'at kaliti matn emas";
    case KodekXatoTuri::takroriyKalit: return "kalit takrorlangan";
    case KodekXatoTuri::tekislashNolEmas: return "tekislash bayti nol emas";
    case KodekXatoTuri::notogriChaqiruv: return "usul nomi matn emas";
    case KodekXatoTuri::notogriKonvert: return "javob konverti noto'g'ri";
    case KodekXatoTuri::sigmaydi: return "o'lcham formatga sig'maydi";
    }
    return "?";
}

std::string xatoMatni(KodekXatoTuri turi, std::size_t offset, const std::string& nima,
                      const std::string& izoh, bool yozishda) {
    std::string s = yozishda ? "Qiymatni yozib bo'lmadi: " : "Xabarni o'qib bo'lmadi: ";
    s += std::to_string(offset) + "-baytda " + nima + ": " + sabab(turi);
    if (!izoh.empty()) s += " (" + izoh + ")";
    return s;
}

}  // namespace

// Walks the text one encoded character at a time and returns the index of the lead byte of the
// first bad sequence, not the index of the offending continuation byte.
std::size_t utf8Buzilishi(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t davomi = 0;
        std::uint8_t past = 0x80, yuqori = 0xBF;  // range of the second byte
        // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes 80 to BF, reach the else
        // branch and fail at once.
        if (b >= 0xC2 && b <= 0xDF) {
            davomi = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            davomi = 2;
            // After E0 the second byte must be A0..BF, and after F0 it must be 90..BF, which
            // rejects overlong forms; ED allows 80..9F, which rejects surrogates; F4 allows
            // 80..8F, which keeps code points at or below U+10FFFF. Example: E0 9F 80 fails at
            // index 0 because 9F is below A0.
            if (b == 0xE0) past = 0xA0;
            if (b == 0xED) yuqori = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            davomi = 3;
            if (b == 0xF0) past = 0x90;
            if (b == 0xF4) yuqori = 0x8F;
        } else {
            return i;
        }
        // i is below size here, so size - i - 1 cannot wrap; a sequence cut off by the end of the
        // text fails at its lead byte.
        if (davomi > s.size() - i - 1) return i;
        for (std::size_t k = 1; k <= davomi; ++k) {
            const auto c = static_cast<std::uint8_t>(s[i + k]);
            // Only the first continuation byte uses the narrowed range; later ones take the plain
            // 80..BF.
            const std::uint8_t lo = k == 1 ? past : 0x80, hi = k == 1 ? yuqori : 0xBF;
            if (c < lo || c > hi) return i;
        }
        i += davomi + 1;
    }
    return std::string_view::npos;
}

namespace {

// Keeps no state besides the output vector, so several calls on one Yozuvchi lay values back to
// back.
class Yozuvchi {
public:
    explicit Yozuvchi(Baytlar& chiqish) : _b(chiqish) {}

    void qiymat(const Qiymat& q, std::size_t chuqurlik) {
        switch (q.turi()) {
        case QiymatTuri::bosh: bayt(bosh); return;
        case QiymatTuri::mantiqiy: bayt(q.mantiqiy() ? rost : yolgon); return;
        case QiymatTuri::butun32:
        case QiymatTuri::butun64: {
            // The integer type byte is chosen by value, not by the held width. An int64 holding 5
            // is written as type 3 followed by 05 00 00 00, and it decodes as a 32-bit integer
            // that still compares equal.
            const std::int64_t n = q.butun();
            if (n >= std::numeric_limits<std::int32_t>::min() &&
                n <= std::numeric_limits<std::int32_t>::max()) {
                bayt(butun32);
                le(static_cast<std::uint32_t>(n));
            } else {
                bayt(butun64);
                le(static_cast<std::uint64_t>(n));
            }
            return;
        }
        case QiymatTuri::haqiqiy:
            bayt(haqiqiy);
            while (_b.size() % tekislash != 0) bayt(0);
            // The bit pattern is copied unchanged, so NaN payloads and negative zero survive the
            // round trip.
            le(std::bit_cast<std::uint64_t>(q.haqiqiy()));
            return;
        case QiymatTuri::matn: matnQiymati(q.matn(), "matn"); return;
        case QiymatTuri::baytlar:
            bayt(baytlar);
            olcham(q.baytlar().size(), "baytlar");
            _b.insert(_b.end(), q.baytlar().begin(), q.baytlar().end());
            return;
        case QiymatTuri::royxat:
            // The depth check runs before the type byte is appended, so the error offset is where
            // the container would have begun.
            idish(chuqurlik, "ro'yxat");
            bayt(royxat);
            olcham(q.royxat().size(), "ro'yxat");
            for (const Qiymat& e : q.royxat()) qiymat(e, chuqurlik + 1);
            return;
        case QiymatTuri::lugat:
            idish(chuqurlik, "lug'at");
            bayt(lugat);
            olcham(q.lugat().size(), "lug'at");
            // Each key is written as a full text value with its own type byte, which is what the
            // reader's key check expects; keys go out in insertion order.
            for (const auto& [kalit, v] : q.lugat()) {
                matnQiymati(kalit, "lug'at kaliti");
                qiymat(v, chuqurlik + 1);
            }
            return;
        }
    }

    // Shared by texts, map keys, method names and error fields; nima names which of these failed.
    // Invalid UTF-8 throws before any byte is appended, with the bad byte's index within the text
    // as the detail.
    void matnQiymati(std::string_view s, const char* nima) {
        const std::size_t buzuq = utf8Buzilishi(s);
        if (buzuq != std::string_view::npos)
            xato(KodekXatoTuri::notogriMatn, nima, std::to_string(buzuq) + "-bayti");
        bayt(matn);
        olcham(s.size(), nima);
        _b.insert(_b.end(), s.begin(), s.end());
    }

    void bayt(std::uint8_t b) { _b.push_back(b); }

private:
    template <class T>
    void le(T v) {
        for (std::size_t i = 0; i < sizeof(T); ++i) bayt(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    // Example: 300 is written as 254, 0x2C, 0x01; 70000 is written as 255 followed by four bytes;
    // sizes of 2^32 and above throw sigmaydi.
    void olcham(std::size_t n, const char* nima) {
        if (n < ikkiBaytliOlcham) {
            bayt(static_cast<std::uint8_t>(n));
        } else if (n <= 0xFFFF) {
            bayt(ikkiBaytliOlcham);
            le(static_cast<std::uint16_t>(n));
        } else if (n <= 0xFFFFFFFFu) {
            bayt(tortBaytliOlcham);
            le(static_cast<std::uint32_t>(n));
        } else {
            xato(KodekXatoTuri::sigmaydi, nima, std::to_string(n));
        }
    }

    // Depth 0 is the outermost value, so a list or map at depth 64 is refused; this is the same
    // limit the reader applies.
    void idish(std::size_t chuqurlik, const char* nima) {
        if (chuqurlik >= chuqurlikChegarasi) xato(KodekXatoTuri::judaChuqur, nima);
    }

    // The offset is the number of bytes already written, and the final true marks the error text
    // as a write failure.
    [[noreturn]] void xato(KodekXatoTuri turi, const char* nima, const std::string& izoh = {}) {
        throw KodekXatosi(turi, _b.size(), nima, izoh, true);
    }

    Baytlar& _b;
};

// Reads a message through checked steps. Every check is written as `n <= size - offset`, so
// no sum can wrap; nothing is reserved from a length before its bytes are there.
class Kursor {
public:
    // Holds a view of the message, not a copy; the message bytes must outlive the Kursor and every
    // view taken from it.
    explicit Kursor(BaytKorinishi b) : _b(b) {}

    std::size_t joy() const { return _o; }
    std::size_t qolgan() const { return _b.size() - _o; }

    // The one place every failure goes through.
    [[noreturn]] void xato(KodekXatoTuri turi, const std::string& nima, std::size_t offset,
                           const std::string& izoh = {}) const {
        throw KodekXatosi(turi, offset, nima, izoh);
    }

    std::uint8_t bayt(const char* nima) {
        if (qolgan() < 1) xato(KodekXatoTuri::yetarliEmas, nima, _o);
        return _b[_o++];
    }

    // Checks the next byte without advancing, so a type byte can be tested before it is read as
    // part of a value.
    std::uint8_t qara(const char* nima) const {
        if (qolgan() < 1) xato(KodekXatoTuri::yetarliEmas, nima, _o);
        return _b[_o];
    }

    // boshi keeps the type byte's offset, so unknown types and over-deep containers are reported
    // where the value began.
    Qiymat qiymat(std::size_t chuqurlik) {
        const std::size_t boshi = _o;
        const std::uint8_t tur = bayt("tur bayti");
        switch (tur) {
        case bosh: return {};
        case rost: return true;
        case yolgon: return false;
        // The bytes are assembled as unsigned and then reinterpreted, so FF FF FF FF reads as -1.
        case butun32: return static_cast<std::int32_t>(le<std::uint32_t>("int32"));
        case butun64: return static_cast<std::int64_t>(le<std::uint64_t>("int64"));
        case haqiqiy: {
            // Each padding byte must be zero, and a nonzero one is reported at its own offset.
            while (_o % tekislash != 0) {
                const std::size_t p = _o;
                if (bayt("float64 tekislashi") != 0)
                    xato(KodekXatoTuri::tekislashNolEmas, "float64 tekislashi", p);
            }
            return std::bit_cast<double>(le<std::uint64_t>("float64"));
        }
        case matn: return matnQiymati("matn");
        case baytlar: {
            // The view points into the message; building a Baytlar from it copies the bytes out.
            const BaytKorinishi b = ol(olcham("baytlar o'lchami"), "baytlar");
            return Baytlar(b.begin(), b.end());
        }
        case royxat: {
            idish(chuqurlik, "ro'yxat", boshi);
            const std::size_t n = soni("ro'yxat");
            Qiymat::Royxat r;
            for (std::size_t i = 0; i < n; ++i) r.push_back(qiymat(chuqurlik + 1));
            return r;
        }
        case lugat: {
            idish(chuqurlik, "lug'at", boshi);
            const std::size_t n = soni("lug'at");
            Lugat l;
            for (std::size_t i = 0; i < n; ++i) {
                // Both a non-text key and a repeated key are reported at the key's type byte, and
                // a repeated key adds its text as the detail.
                const std::size_t kalitJoyi = _o;
                if (qara("lug'at kaliti") != matn)
                    xato(KodekXatoTuri::kalitMatnEmas, "lug'at kaliti", kalitJoyi);
                // The type byte was only peeked, so it is stepped over here before matnQiymati
                // reads the size and the bytes.
                ++_o;
                std::string kalit = matnQiymati("lug'at kaliti");
                // This check runs before the value is read, so a second copy of a key fails
                // without its value being decoded.
                if (l.bormi(kalit))
                    xato(KodekXatoTuri::takroriyKalit, "lug'at kaliti", kalitJoyi, kalit);
                Qiymat v = qiymat(chuqurlik + 1);
                l.qoy(std::move(kalit), std::move(v));
            }
            return l;
        }
        default:
            // xato never returns, so no value is needed after the switch.
            xato(KodekXatoTuri::notanishTur, "tur bayti", boshi, std::to_string(tur));
        }
    }

    // The text after its type byte.
    std::string matnQiymati(const char* nima) {
        const std::size_t n = olcham(nima);
        const std::size_t boshi = _o;
        const BaytKorinishi b = ol(n, nima);
        std::string s(b.begin(), b.end());
        const std::size_t buzuq = utf8Buzilishi(s);
        if (buzuq != std::string_view::npos)
            xato(KodekXatoTuri::notogriMatn, nima, boshi + buzuq);
        return s;
    }

    void oxiri() const {
        if (qolgan() != 0)
            xato(KodekXatoTuri::ortiqchaBayt, "xabar oxiri", _o,
                 std::to_string(qolgan()) + " bayt");
    }

private:
    template <class T>
    T le(const char* nima) {
        // A short read throws before any byte is combined, so the offset is left where it was.
        if (qolgan() < sizeof(T)) xato(KodekXatoTuri::yetarliEmas, nima, _o);
        T v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(T(_b[_o + i]) << (8 * i));
        _o += sizeof(T);
        return v;
    }

    std::size_t olcham(const char* nima) {
        const std::uint8_t b = bayt(nima);
        if (b < ikkiBaytliOlcham) return b;
        if (b == ikkiBaytliOlcham) return le<std::uint16_t>(nima);
        // A marker of 255 is the only case left here. The size returned is not yet checked against
        // the bytes that remain.
        return le<std::uint32_t>(nima);
    }

    // n bytes from here; a size past the end is refused before anything is copied.
    BaytKorinishi ol(std::size_t n, const char* nima) {
        // Example: a text claiming 200 bytes with 3 bytes left fails here, at the offset just past
        // its size, with 200 as the detail.
        if (n > qolgan())
            xato(KodekXatoTuri::olchamKatta, nima, _o, std::to_string(n) + " bayt");
        const BaytKorinishi b = _b.subspan(_o, n);
        _o += n;
        return b;
    }

    // An element count; every element takes at least one byte, so a count past what is left
    // cannot be right and is refused before any element is read.
    std::size_t soni(const char* nima) {
        const std::size_t n = olcham(nima);
        if (n > qolgan())
            xato(KodekXatoTuri::olchamKatta, nima, _o, std::to_string(n) + " ta");
        return n;
    }

    void idish(std::size_t chuqurlik, const char* nima, std::size_t boshi) const {
        // Uses the container's type byte offset, passed in by qiymat, rather than the current
        // offset past that byte.
        if (chuqurlik >= chuqurlikChegarasi) xato(KodekXatoTuri::judaChuqur, nima, boshi);
    }

    BaytKorinishi _b;
    std::size_t _o = 0;
};

}  // namespace

KodekXatosi::KodekXatosi(KodekXatoTuri turi, std::size_t offset, std::string nima,
                         const std::string& izoh, bool yozishda)
    : std::runtime_error(xatoMatni(turi, offset, nima, izoh, yozishda)),
      _turi(turi),
      _offset(offset),
      _nima(std::move(nima)) {}

Baytlar encodeMessage(const Qiymat& qiymat) {
    Baytlar b;
    Yozuvchi(b).qiymat(qiymat, 0);
    return b;
}

// An empty message fails while reading the type byte, and two values in a row fail in oxiri as
// extra bytes.
Qiymat decodeMessage(BaytKorinishi xabar) {
    Kursor k(xabar);
    Qiymat q = k.qiymat(0);
    k.oxiri();
    return q;
}

// The name and the arguments are two values back to back; the default null arguments take a single
// 0 byte.
Baytlar encodeMethodCall(std::string_view usul, const Qiymat& argumentlar) {
    Baytlar b;
    Yozuvchi y(b);
    y.matnQiymati(usul, "usul nomi");
    y.qiymat(argumentlar, 0);
    return b;
}

UsulChaqiruvi decodeMethodCall(BaytKorinishi xabar) {
    Kursor k(xabar);
    // Peeking the name's type byte reports a non-text name as a bad call at offset 0 instead of
    // decoding it; once that check passes, qiymat yields a text and matn() finds one.
    if (k.qara("usul nomi") != matn) k.xato(KodekXatoTuri::notogriChaqiruv, "usul nomi", 0);
    UsulChaqiruvi c;
    c.usul = k.qiymat(0).matn();
    c.argumentlar = k.qiymat(0);
    k.oxiri();
    return c;
}

Baytlar encodeSuccessEnvelope(const Qiymat& natija) {
    Baytlar b;
    Yozuvchi y(b);
    // The envelope byte counts toward padding, so a double result gets 6 padding bytes after its
    // type byte.
    y.bayt(0);
    y.qiymat(natija, 0);
    return b;
}

Baytlar encodeErrorEnvelope(std::string_view kod, const std::optional<std::string>& xabar,
                            const Qiymat& tafsilot) {
    Baytlar b;
    Yozuvchi y(b);
    y.bayt(1);
    y.matnQiymati(kod, "xato kodi");
    if (xabar)
        y.matnQiymati(*xabar, "xato xabari");
    else
        y.bayt(bosh);
    y.qiymat(tafsilot, 0);
    return b;
}

Konvert decodeEnvelope(BaytKorinishi javob) {
    Konvert j;
    // No bytes at all is not an error: the default-constructed Konvert already says
    // amalgaOshirilmagan.
    if (javob.empty()) return j;  // "not implemented"
    Kursor k(javob);
    const std::uint8_t tur = k.bayt("konvert bayti");
    if (tur == 0) {
        j.turi = KonvertTuri::natija;
        j.natija = k.qiymat(0);
    } else if (tur == 1) {
        j.turi = KonvertTuri::xato;
        // p records where each field began, so a field of the wrong kind is reported there with
        // that kind's name as the detail.
        std::size_t p = k.joy();
        Qiymat kod = k.qiymat(0);
        if (!kod.matnmi())
            k.xato(KodekXatoTuri::notogriKonvert, "xato kodi", p, turiNomi(kod.turi()));
        j.kod = kod.matn();
        p = k.joy();
        Qiymat xabar = k.qiymat(0);
        // A null message leaves xabar empty; any other kind that is not text is refused.
        if (xabar.matnmi())
            j.xabar = xabar.matn();
        else if (!xabar.boshmi())
            k.xato(KodekXatoTuri::notogriKonvert, "xato xabari", p, turiNomi(xabar.turi()));
        j.tafsilot = k.qiymat(0);
    } else {
        // Any envelope byte other than 0 or 1 is reported at offset 0, with the byte's number as
        // the detail.
        k.xato(KodekXatoTuri::notogriKonvert, "konvert bayti", 0, std::to_string(tur));
    }
    k.oxiri();
    return j;
}

}  // namespace zumrak::kanal
