#pragma once

#include "host/linux/mikrofon.h"
#include "host/linux/nutq_chegarasi.h"
#include "host/xizmat/nutq_xizmati.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct ps_decoder_s;
struct cmd_ln_s;

namespace zumrak::host {

struct SphinxFunksiyalari;

// Speech recognition on Linux: one PocketSphinx decoder with a JSGF grammar of the expected
// phrases, fed with whole utterances cut by
// `NutqChegarasi` from the default PulseAudio source, or (in test builds: ZUMRAK_MIKROFON_FAYLI)
// from the WAV file named by ZUMRAK_MIKROFON_WAV.
class SphinxDvigateli final : public NutqDvigateli {
public:
    // `model`: the folder holding the en-US acoustic model folder "en-us" and its dictionary.
    explicit SphinxDvigateli(std::string model = ZUMRAK_SPHINX_MODEL);
    ~SphinxDvigateli() override;

    StandartMikrofon standartMikrofon() override;
    std::optional<std::string> mikrofonTekshir() override;
    std::optional<std::string> tilPaketiTekshir() override;
    std::optional<std::string> yarat() override;
    bool bormi() const override { return _ps != nullptr; }
    void buz() override;
    std::optional<std::string> grammatikaQur(const std::vector<std::string>& variantlar) override;
    std::optional<std::string> faollashtir() override;
    void toxtat() override;
    std::optional<NutqHodisasi> keyingiHodisa() override;
    bool ochirilganmi() override;
    bool yoqibKor() override;
    std::string ochirilganTashxisi(bool yoqibBolmadi) const override;

    // One utterance of 16 kHz mono sound through the current grammar: the display text of the
    // variant it matched, or nothing. Used by the listening loop, and alone by benchmarks.
    std::optional<std::string> tani(const std::vector<std::int16_t>& gap);

private:
    static std::string wavYoli();
    void _ishla();

    std::string _model;
    const SphinxFunksiyalari* _sf = nullptr;  // once the library is open
    ps_decoder_s* _ps = nullptr;
    cmd_ln_s* _sozlama = nullptr;
    std::unique_ptr<Mikrofon> _mikrofon;
    NutqChegarasi _chegara;
    std::deque<NutqHodisasi> _navbat;
    std::map<std::string, std::string> _korinishlar;  // words listened for -> display text
    int _grammatikaSoni = 0;
    std::string _joriyQidiruv;
    std::vector<std::int16_t> _bufer;
    bool _signalBoldi = false;        // any signal since listening started
    std::size_t _jimNamunalar = 0;    // samples of no signal before the first signal
};

}  // namespace zumrak::host
