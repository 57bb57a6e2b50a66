/*
 * Loads a WAV file as 16 kHz mono 16-bit samples. wav16kOqi reads the whole file and walks its
 * RIFF chunks for "fmt " and "data". It rejects anything but integer PCM of 1 to 4 bytes per
 * sample. Each frame is averaged across channels, keeping the top 16 bits of wider samples.
 * qaytaNamuna then converts the rate by linear interpolation.
 */
#include "host/linux/wav_fayl.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace zumrak::host {

namespace {
// Reads n little-endian bytes, last byte first. The bytes 0x40 0x1F give 0x1F40 = 8000.
std::uint32_t le(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
}  // namespace

// Linear interpolation between neighbouring input samples. From 44100 to 16000 Hz the step is
// 2.75625, so output 1 lies 0.75625 of the way from input 2 to input 3. The clamping repeats the
// last sample at the end.
std::vector<std::int16_t> qaytaNamuna(const std::vector<std::int16_t>& k, int dan, int ga) {
    if (dan == ga || k.empty()) return k;
    // The length scales by ga/dan, truncated: 44100 samples at 44100 Hz give 16000.
    const std::size_t n = static_cast<std::size_t>(static_cast<double>(k.size()) * ga / dan);
    std::vector<std::int16_t> c(n);
    const double qadam = static_cast<double>(dan) / ga;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * qadam;
        const std::size_t j = static_cast<std::size_t>(t);
        const double f = t - static_cast<double>(j);
        const double a = k[std::min(j, k.size() - 1)], b = k[std::min(j + 1, k.size() - 1)];
        // The interpolated value always lies between two int16 samples, so the cast cannot
        // overflow.
        c[i] = static_cast<std::int16_t>(a + (b - a) * f);
    }
    return c;
}

std::optional<std::vector<std::int16_t>> wav16kOqi(const std::string& yol) {
    std::ifstream f(yol, std::ios::binary);
    if (!f) return std::nullopt;
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(f)), {});
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    int format = 0, kanallar = 0, bitlar = 0;
    std::uint32_t chastota = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataOlcham = 0;
    // Runs while a full 8-byte chunk header remains.
    for (std::size_t o = 12; b.size() - o >= 8;) {
        const std::uint32_t olcham = le(&b[o + 4], 4);
        const std::size_t bor = b.size() - o - 8;
        // The fields sit at fixed offsets: format at 8, channels at 10, rate at 12, bits at 22,
        // skipping byte rate and block align.
        if (std::memcmp(&b[o], "fmt ", 4) == 0 && olcham >= 16 && bor >= 16) {
            format = static_cast<int>(le(&b[o + 8], 2));
            kanallar = static_cast<int>(le(&b[o + 10], 2));
            chastota = le(&b[o + 12], 4);
            bitlar = static_cast<int>(le(&b[o + 22], 2));
            // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format's first bytes.
            if (format == 0xFFFE && olcham >= 26 && bor >= 26) format = static_cast<int>(le(&b[o + 32], 2));
        } else if (std::memcmp(&b[o], "data", 4) == 0) {
            // Stops at the first data chunk, so a fmt chunk placed after it is never read and the
            // file is rejected.
            data = &b[o + 8];
            // A writer that streamed may leave the size at its maximum: take what is there.
            dataOlcham = std::min<std::size_t>(olcham, bor);
            break;
        }
        if (olcham > bor) break;
        // Chunks are padded to an even length, so an odd size skips one more byte.
        o += 8 + olcham + (olcham & 1u);
    }
    const int baytlar = bitlar / 8;
    if (format != 1 || !data || kanallar < 1 || chastota < 4000 || chastota > 192000 ||
        (baytlar < 1 || baytlar > 4 || bitlar % 8 != 0))
        return std::nullopt;
    const std::size_t kadr = static_cast<std::size_t>(kanallar * baytlar);
    const std::size_t kadrlar = dataOlcham / kadr;
    std::vector<std::int16_t> mono(kadrlar);
    for (std::size_t i = 0; i < kadrlar; ++i) {
        long jami = 0;
        for (int c = 0; c < kanallar; ++c) {
            const std::uint8_t* p = data + i * kadr + static_cast<std::size_t>(c * baytlar);
            long v;
            if (baytlar == 1) {
                // 8-bit samples are centred on 128 and scaled to 16 bits: 255 gives 127 << 8 =
                // 32512.
                v = (static_cast<long>(p[0]) - 128) << 8;  // 8-bit is unsigned
            } else {
                // The top two bytes of a little-endian sample, sign included.
                v = static_cast<std::int16_t>(le(p + baytlar - 2, 2));
            }
            jami += v;
        }
        // Summing in a long keeps many channels from overflowing before the average.
        mono[i] = static_cast<std::int16_t>(jami / kanallar);
    }
    return qaytaNamuna(mono, static_cast<int>(chastota), 16000);
}

}  // namespace zumrak::host
