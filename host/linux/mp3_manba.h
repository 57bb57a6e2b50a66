#pragma once

#include "host/linux/pcm_manba.h"

#include <memory>
#include <string>
#include <variant>

struct mpg123_handle_struct;

namespace zumrak::host {

struct Mpg123Funksiyalari;

// An MP3 file decoded by libmpg123 as it is played.
class Mp3Manba final : public PcmManba {
public:
    // The opened file, or mpg123's error code when it is not a readable MP3 (checked by
    // decoding up to its first frame, so a file that is not MPEG audio fails here).
    static std::variant<std::unique_ptr<Mp3Manba>, int> och(const std::string& yol);
    ~Mp3Manba() override;

    int chastota() const override { return static_cast<int>(_chastota); }
    int kanallar() const override { return _kanallar; }
    std::size_t oqi(std::int16_t* bufer, std::size_t kadrlar) override;

private:
    Mp3Manba(mpg123_handle_struct* h, const Mpg123Funksiyalari* f) : _h(h), _f(f) {}
    mpg123_handle_struct* _h;
    const Mpg123Funksiyalari* _f;
    long _chastota = 0;
    int _kanallar = 1;
};

}  // namespace zumrak::host
