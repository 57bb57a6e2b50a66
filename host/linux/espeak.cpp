#include "host/linux/espeak.h"

#include "host/linux/ovoz_kutubxonalari.h"

#include <cstring>
#include <mutex>

namespace zumrak::host::espeak {

namespace {

int _chastota = 0;
bool _urinildi = false;
const EspeakFunksiyalari* _es = nullptr;  // set once the library is ready

// The voice synthesizes on its thread while the recognizer asks for pronunciations on its own.
std::mutex& qulf() {
    static std::mutex m;
    return m;
}

int ovozniYigish(short* wav, int n, espeak_EVENT* hodisalar) {
    if (wav && n > 0 && hodisalar && hodisalar->user_data) {
        auto* v = static_cast<std::vector<std::int16_t>*>(hodisalar->user_data);
        v->insert(v->end(), wav, wav + n);
    }
    return 0;
}

bool ovozniQoy(const std::string& ovoz) {
    return _es->espeak_SetVoiceByName(ovoz.empty() ? "en" : ovoz.c_str()) == EE_OK;
}

bool tayyorQulfda() {
    if (!_urinildi) {
        _urinildi = true;
        const EspeakFunksiyalari* e = espeakKutubxonasi();
        if (!e) return false;
        // DONT_EXIT: without its data espeak would otherwise end the process.
        const int r = e->espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                           espeakINITIALIZE_DONT_EXIT);
        _chastota = r > 0 ? r : 0;
        if (_chastota) {
            e->espeak_SetSynthCallback(ovozniYigish);
            _es = e;
        }
    }
    return _chastota > 0;
}

}  // namespace

bool tayyor() {
    std::lock_guard l(qulf());
    return tayyorQulfda();
}

int chastota() {
    std::lock_guard l(qulf());
    return tayyorQulfda() ? _chastota : 0;
}

std::string ovozNomi(const std::string& til) {
    if (til == "en-US") return "en-us";
    if (til == "en-GB") return "en-gb";
    if (til == "uz-UZ") return "uz";
    if (til == "ru-RU") return "ru";
    return {};
}

bool ovozBormi(const std::string& ovoz) {
    std::lock_guard l(qulf());
    if (!tayyorQulfda() || ovoz.empty()) return false;
    const espeak_VOICE** ovozlar = _es->espeak_ListVoices(nullptr);
    for (const espeak_VOICE** o = ovozlar; o && *o; ++o) {
        if ((*o)->name && ovoz == (*o)->name) return true;
        // `languages`: a priority byte, a language name, …, ended by an empty name.
        for (const char* t = (*o)->languages; t && *t;) {
            if (ovoz == t + 1) return true;
            t += std::strlen(t + 1) + 2;
        }
    }
    return false;
}

SintezNatijasi sintez(const std::string& matn, const std::string& ovoz, int sozMinutiga) {
    SintezNatijasi n;
    std::lock_guard l(qulf());
    if (!tayyorQulfda()) {
        n.xato = EE_INTERNAL_ERROR;
        return n;
    }
    if (!ovozniQoy(ovoz)) ovozniQoy({});
    _es->espeak_SetParameter(espeakRATE, sozMinutiga, 0);
    const espeak_ERROR r = _es->espeak_Synth(matn.c_str(), matn.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &n.namunalar);
    if (r != EE_OK) {
        n.xato = r;
        n.namunalar.clear();
    }
    return n;
}

std::string fonemalar(const std::string& soz) {
    std::lock_guard l(qulf());
    if (!tayyorQulfda() || !ovozniQoy("en-us")) return {};
    std::string natija;
    const void* p = soz.c_str();
    // IPA, '_' between phonemes.
    const int rejim = 0x02 | ('_' << 8);
    while (p) {
        const char* f = _es->espeak_TextToPhonemes(&p, espeakCHARS_UTF8, rejim);
        if (!f) break;
        if (!natija.empty() && *f) natija += ' ';
        natija += f;
    }
    return natija;
}

}  // namespace zumrak::host::espeak
