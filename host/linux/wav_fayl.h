#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zumrak::host {

// A PCM WAV file (8-, 16-, 24- or 32-bit integer, any rate and channel count) turned into
// 16 kHz mono 16-bit samples, the recognizer's input. Nothing for a file that cannot be read
// or is not such a WAV.
std::optional<std::vector<std::int16_t>> wav16kOqi(const std::string& yol);

// Resamples mono sound linearly; good enough for speech going into a recognizer.
std::vector<std::int16_t> qaytaNamuna(const std::vector<std::int16_t>& kirish, int dan, int ga);

}  // namespace zumrak::host
