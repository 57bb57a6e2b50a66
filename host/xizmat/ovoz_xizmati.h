#pragma once

#include "kanal/usul_kanali.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zumrak::host {

inline constexpr const char* ovozKanali = "uz.zumrak/exam/ovoz";

// The languages a voice is looked for, in the order "holat" lists them.
inline constexpr const char* ovozTillari[] = {"en-US", "en-GB", "uz-UZ", "ru-RU"};

// How starting a file went.
struct IjroNatijasi {
    enum class Turi { boshlandi, ochilmadi, ijroXato };
    Turi turi = Turi::boshlandi;
    std::uint32_t kod = 0;
};

// Synthesis and playback behind the voice service. SAPI + MCI is one implementation, espeak-ng
// + mpg123 + PulseAudio another, the tests' a simulator. Each sound is started with a ticket;
// the engine reports through `tugashniKuzat` the ticket of a sound that ended by itself
// (played to the end, or failed while playing). A sound cut off by the service is not reported.
class OvozDvigateli {
public:
    virtual ~OvozDvigateli() = default;

    virtual void tugashniKuzat(std::function<void(std::uint64_t chipta)> tugadi) = 0;
    // Creates the synthesizer; the service asks at most once.
    virtual bool ovozYarat() = 0;
    // A voice of exactly this language code ("en-US", ...) is installed.
    virtual bool ovozBormi(const std::string& til) = 0;
    // What playback and completion need (the pump window); false when it cannot be had.
    virtual bool tayyorla() = 0;
    // Takes the voice of the language if there is one (true); otherwise the default voice.
    virtual bool ovozniTanla(const std::string& til) = 0;
    // The SAPI-style rate, −10 … 10 around 0.
    virtual void tezlikQoy(int tezlik) = 0;
    // Starts speaking, cutting off what was spoken; the failure's status code otherwise.
    virtual std::optional<std::uint32_t> gapir(const std::string& matn, std::uint64_t chipta) = 0;
    virtual void gapirishniToxtat() = 0;
    virtual bool faylBormi(const std::string& yol) = 0;
    virtual IjroNatijasi ijro(const std::string& yol, std::uint64_t chipta) = 0;
    virtual void ijroniYop() = 0;
};

// The voice service's behaviour on channel "uz.zumrak/exam/ovoz": "holat", "oqi", "ijro",
// "toxtat", and one "tugadi" for a sound with an id ≥ 0 that ends by itself. Every new request
// silences what was playing, without an event for it.
class OvozXizmati {
public:
    // E_INVALIDARG: what SAPI answers for a rate outside −10 … 10.
    static constexpr std::uint32_t notogriArgument = 0x80070057u;

    OvozXizmati(kanal::Uch& hostUchi, OvozDvigateli& dvigatel);
    ~OvozXizmati();
    OvozXizmati(const OvozXizmati&) = delete;
    OvozXizmati& operator=(const OvozXizmati&) = delete;

    // Called by the engine (through `tugashniKuzat`).
    void tugadi(std::uint64_t chipta);

private:
    void _holat(kanal::UsulJavobi javob);
    void _oqi(const kanal::Qiymat& a, kanal::UsulJavobi javob);
    void _ijro(const kanal::Qiymat& a, kanal::UsulJavobi javob);
    void _toxtat();
    bool _ovozniTayyorla();
    void _ijroniYop();

    OvozDvigateli& _d;
    bool _ovozBor = false;
    bool _ovozUrinildi = false;
    std::int64_t _gapId = -1, _ijroId = -1;
    std::uint64_t _gapChipta = 0, _ijroChipta = 0;  // 0: nothing sounding
    std::uint64_t _keyingiChipta = 1;
    std::shared_ptr<bool> _tirik = std::make_shared<bool>(true);
    std::unique_ptr<kanal::UsulKanali> _kanal;
};

}  // namespace zumrak::host
