#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zumrak::host {

// Signed 16-bit interleaved sound pulled a piece at a time by the output thread.
class PcmManba {
public:
    virtual ~PcmManba() = default;
    virtual int chastota() const = 0;  // samples per second
    virtual int kanallar() const = 0;
    // Fills up to `kadrlar` frames; 0 at the end. A decoding failure ends the sound early.
    virtual std::size_t oqi(std::int16_t* bufer, std::size_t kadrlar) = 0;
};

// A sound already in memory (synthesized speech).
class BuferManba final : public PcmManba {
public:
    BuferManba(std::vector<std::int16_t> namunalar, int chastota, int kanallar = 1)
        : _n(std::move(namunalar)), _chastota(chastota), _kanallar(kanallar) {}
    int chastota() const override { return _chastota; }
    int kanallar() const override { return _kanallar; }
    std::size_t oqi(std::int16_t* bufer, std::size_t kadrlar) override {
        const std::size_t qolgan = (_n.size() - _o) / static_cast<std::size_t>(_kanallar);
        const std::size_t k = std::min(kadrlar, qolgan);
        const std::size_t namuna = k * static_cast<std::size_t>(_kanallar);
        if (namuna) std::memcpy(bufer, _n.data() + _o, namuna * sizeof(std::int16_t));
        _o += namuna;
        return k;
    }

private:
    std::vector<std::int16_t> _n;
    std::size_t _o = 0;
    int _chastota, _kanallar;
};

}  // namespace zumrak::host
