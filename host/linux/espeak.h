#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zumrak::host::espeak {

// espeak-ng keeps one global state; every call here takes one lock, so the voice and the
// recognizer may call from their own threads.

// Initialises the library once; false when its data cannot be found.
bool tayyor();
// espeak's sample rate (22050 with the standard data).
int chastota();
// The espeak voice for one of the station's language codes, or empty for any other code.
std::string ovozNomi(const std::string& til);
// Whether espeak has that voice.
bool ovozBormi(const std::string& ovoz);

struct SintezNatijasi {
    std::vector<std::int16_t> namunalar;  // mono, `chastota()`
    int xato = 0;                          // espeak's error, 0 on success
};
// Renders the whole text to memory with the voice (empty: the default voice) at `sozMinutiga`.
SintezNatijasi sintez(const std::string& matn, const std::string& ovoz, int sozMinutiga);

// IPA phonemes of an English (United States) word, one phoneme per '_'-separated piece;
// empty when espeak gives nothing.
std::string fonemalar(const std::string& soz);

}  // namespace zumrak::host::espeak
