/*
 * Turns an expected answer into the words the recognizer listens for, and turns espeak's IPA into
 * ARPAbet phones for words the dictionary lacks. variantniOqi separates the slash form from plain
 * text, and both paths end in sozlargaAjrat. ipadanArpabet walks the IPA string greedily against
 * the table. It emits one phone group per matched symbol and skips any UTF-8 character that
 * matches nothing.
 */
#include "host/linux/sphinx_lugati.h"

#include <array>
#include <cctype>
#include <algorithm>
#include <string_view>
#include <utility>

namespace zumrak::host {

namespace {

std::string sozlargaAjrat(std::string_view m) {
    std::string natija, soz;
    // Closes the current word: trims apostrophes at its ends, drops it if nothing is left, and
    // joins it with a single space.
    auto yop = [&] {
        while (!soz.empty() && soz.front() == '\'') soz.erase(soz.begin());
        while (!soz.empty() && soz.back() == '\'') soz.pop_back();
        if (soz.empty()) return;
        if (!natija.empty()) natija += ' ';
        natija += soz;
        soz.clear();
    };
    for (unsigned char c : m) {
        // Bytes of a non-ASCII letter stay as they are; espeak can still say such a word.
        if (std::isalnum(c) || c == '\'' || c >= 0x80)
            soz += static_cast<char>(std::tolower(c));
        else
            yop();
    }
    // Flushes the last word, which no separator byte closed.
    yop();
    return natija;
}

// Longest first where one entry is the start of another.
constexpr std::array<std::pair<std::string_view, std::string_view>, 65> jadval{{
    {"ɑːɹ", "AA R"}, {"ɔːɹ", "AO R"}, {"oːɹ", "AO R"}, {"ɛɹ", "EH R"}, {"ɪɹ", "IH R"},
    {"ʊɹ", "UH R"}, {"aɪ", "AY"}, {"aʊ", "AW"}, {"eɪ", "EY"}, {"oʊ", "OW"}, {"əʊ", "OW"},
    {"ɔɪ", "OY"}, {"tʃ", "CH"}, {"dʒ", "JH"}, {"ɜː", "ER"}, {"ɑː", "AA"}, {"ɔː", "AO"},
    {"oː", "AO"}, {"iː", "IY"}, {"uː", "UW"}, {"ɜ", "ER"}, {"ɚ", "ER"}, {"ɑ", "AA"},
    {"ɒ", "AA"}, {"ɔ", "AO"}, {"o", "OW"}, {"i", "IY"}, {"u", "UW"}, {"æ", "AE"}, {"a", "AE"},
    {"ʌ", "AH"}, {"ə", "AH"}, {"ɐ", "AH"}, {"ɛ", "EH"}, {"e", "EH"}, {"ɪ", "IH"}, {"ᵻ", "IH"},
    {"ʊ", "UH"}, {"θ", "TH"}, {"ð", "DH"}, {"ʃ", "SH"}, {"ʒ", "ZH"}, {"ŋ", "NG"}, {"ɹ", "R"},
    {"r", "R"}, {"ɾ", "T"}, {"l", "L"}, {"ɫ", "L"}, {"j", "Y"}, {"w", "W"}, {"h", "HH"},
    {"x", "HH"}, {"p", "P"}, {"b", "B"}, {"t", "T"}, {"d", "D"}, {"k", "K"}, {"g", "G"},
    {"ɡ", "G"}, {"f", "F"}, {"v", "V"}, {"s", "S"}, {"z", "Z"}, {"m", "M"}, {"n", "N"},
}};

// Gives the byte length of a UTF-8 sequence from its lead byte. A continuation or invalid byte
// counts as 1, so the skipping loop always moves forward.
std::size_t utf8Uzunligi(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

// Example: "/Hello, World/hello world;" reports "Hello, World" and listens for "hello world".
// "/Hi;" has no second slash, so "Hi" is both and is heard as "hi".
TinglashVarianti variantniOqi(const std::string& matn) {
    if (!matn.empty() && matn.front() == '/') {
        std::string_view q(matn);
        q.remove_prefix(1);
        if (!q.empty() && q.back() == ';') q.remove_suffix(1);
        const auto b = q.find('/');
        std::string_view korinish = q.substr(0, b);
        std::string_view leksik = b == std::string_view::npos ? korinish : q.substr(b + 1);
        leksik = leksik.substr(0, leksik.find('/'));  // the pronunciation is SAPI's own
        // "/Hi//" leaves an empty lexical part, which falls back to the display text.
        if (leksik.empty()) leksik = korinish;
        return {std::string(korinish), sozlargaAjrat(leksik)};
    }
    return {matn, sozlargaAjrat(matn)};
}

std::string ipadanArpabet(const std::string& ipa) {
    std::string natija;
    std::string_view q(ipa);
    while (!q.empty()) {
        bool topildi = false;
        // The first matching entry wins, so the table's order decides. "aɪ" gives AY rather than
        // AE for "a" and IY for "ɪ".
        for (const auto& [belgi, fonema] : jadval) {
            if (q.substr(0, belgi.size()) != belgi) continue;
            if (!natija.empty()) natija += ' ';
            natija += fonema;
            q.remove_prefix(belgi.size());
            topildi = true;
            break;
        }
        // Stress and length marks, separators and anything unknown carry no phone.
        if (!topildi) q.remove_prefix(std::min(q.size(), utf8Uzunligi(static_cast<unsigned char>(q[0]))));
    }
    // Empty when no symbol matched, which grammatikaQur reports as a word with no pronunciation.
    return natija;
}

}  // namespace zumrak::host
