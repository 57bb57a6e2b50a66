#include "host/linux/mp3_manba.h"

#include "host/linux/ovoz_kutubxonalari.h"

namespace zumrak::host {

std::variant<std::unique_ptr<Mp3Manba>, int> Mp3Manba::och(const std::string& yol) {
    const Mpg123Funksiyalari* f = mpg123();
    if (!f) return MPG123_ERR;
    int xato = MPG123_OK;
    mpg123_handle* h = f->mpg123_new(nullptr, &xato);
    if (!h) return xato == MPG123_OK ? MPG123_ERR : xato;
    std::unique_ptr<Mp3Manba> m(new Mp3Manba(h, f));
    // Quiet: a broken file is reported by its code, not on the terminal.
    f->mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Only 16-bit output, at whatever rate and channel count the file has.
    f->mpg123_format_none(h);
    for (long r : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        f->mpg123_format(h, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if ((xato = f->mpg123_open(h, yol.c_str())) != MPG123_OK) return xato;
    int kanal = 0, kodlash = 0;
    xato = f->mpg123_getformat(h, &m->_chastota, &kanal, &kodlash);
    if (xato != MPG123_OK) return xato == MPG123_DONE ? MPG123_ERR : xato;
    if (kodlash != MPG123_ENC_SIGNED_16 || kanal < 1 || kanal > 2 || m->_chastota <= 0)
        return MPG123_BAD_OUTFORMAT;
    m->_kanallar = kanal;
    return m;
}

Mp3Manba::~Mp3Manba() {
    _f->mpg123_close(_h);
    _f->mpg123_delete(_h);
}

std::size_t Mp3Manba::oqi(std::int16_t* bufer, std::size_t kadrlar) {
    const std::size_t kerak = kadrlar * static_cast<std::size_t>(_kanallar) * sizeof(std::int16_t);
    std::size_t jami = 0;
    while (jami < kerak) {
        std::size_t o = 0;
        const int r = _f->mpg123_read(_h, reinterpret_cast<unsigned char*>(bufer) + jami,
                                      kerak - jami, &o);
        jami += o;
        // A format change mid-file would need a new output; the rest is dropped.
        if (r != MPG123_OK) break;
        if (o == 0) break;
    }
    return jami / (static_cast<std::size_t>(_kanallar) * sizeof(std::int16_t));
}

}  // namespace zumrak::host
