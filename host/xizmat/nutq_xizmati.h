#pragma once

#include "host/xizmat/xizmat_taymeri.h"
#include "kanal/usul_kanali.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zumrak::host {

inline constexpr const char* nutqKanali = "uz.zumrak/exam/nutq";

// What the recognizer queued while listening.
struct NutqHodisasi {
    enum class Turi {
        tanildi,         // a variant was recognised; `matn` is its display text
        rad,             // speech that matched no variant
        ovozBoshlandi,   // speech energy started
        signalYoq,       // no signal at all from the microphone
        judaPast,        // a signal, too quiet to be speech
    };
    Turi turi = Turi::rad;
    std::string matn;
};

// The default capture device as the system names it.
struct StandartMikrofon {
    bool topildi = false;
    std::string id;
    std::string nom;
};

// The recognizer behind the service. SAPI is one implementation, PocketSphinx another; the
// tests' is a simulator. Every failure comes back as the diagnostic text the service reports.
class NutqDvigateli {
public:
    virtual ~NutqDvigateli() = default;

    virtual StandartMikrofon standartMikrofon() = 0;
    // Nothing when a capture device exists; otherwise why not.
    virtual std::optional<std::string> mikrofonTekshir() = 0;
    // Nothing when the English (United States) recognizer is installed; otherwise why not.
    virtual std::optional<std::string> tilPaketiTekshir() = 0;
    // Builds the recognizer on the current default device; nothing on success.
    virtual std::optional<std::string> yarat() = 0;
    virtual bool bormi() const = 0;
    // Releases what `yarat` built.
    virtual void buz() = 0;
    // Replaces the alternatives with exactly these variants (UTF-8, as given); nothing on success.
    virtual std::optional<std::string> grammatikaQur(const std::vector<std::string>& variantlar) = 0;
    // Starts listening; nothing on success, else the status that says why not.
    virtual std::optional<std::string> faollashtir() = 0;
    // Stops listening; what is already queued stays queued.
    virtual void toxtat() = 0;
    virtual std::optional<NutqHodisasi> keyingiHodisa() = 0;
    virtual bool ochirilganmi() = 0;
    // Unmutes the default microphone; true only when it is unmuted afterwards.
    virtual bool yoqibKor() = 0;
    // The diagnostic for a muted microphone; `yoqibBolmadi`: unmuting was tried and failed.
    virtual std::string ochirilganTashxisi(bool yoqibBolmadi) const {
        return yoqibBolmadi ? "Windows'da mikrofon o'chirilgan (mute), yoqib bo'lmadi"
                            : "Windows'da mikrofon o'chirilgan (mute)";
    }
};

// The speech recognition service's behaviour on channel "uz.zumrak/exam/nutq": "holat",
// "tingla" (one listening period with a deadline, polled every 100 ms), "bekor", the events
// "tanildi" and "xato", and the diagnostic "tashxis" on every reply and event.
class NutqXizmati {
public:
    static constexpr int sorovMs = 100;
    static constexpr int standartMuddatMs = 20000;

    // Tries once to unmute the microphone, then opens the channel.
    NutqXizmati(kanal::Uch& hostUchi, NutqDvigateli& dvigatel, XizmatTaymeri& taymer);
    ~NutqXizmati();
    NutqXizmati(const NutqXizmati&) = delete;
    NutqXizmati& operator=(const NutqXizmati&) = delete;

    bool tinglayaptimi() const { return _tinglash; }
    const std::string& tashxis() const { return _tashxis; }
    // One poll: queued events first, then the deadline.
    void sorov();

private:
    void _holat(kanal::UsulJavobi javob);
    void _tingla(const kanal::Qiymat& argumentlar, kanal::UsulJavobi javob);
    bool _dvigatelniTayyorla();
    void _dvigatelniBuz();
    std::string _tinglashgaTayyorla(const std::vector<std::string>& variantlar);
    void _tinglashniToxtat();
    std::string _statistika(const std::string& boshi) const;
    void _hodisa(const char* usul, const char* kalit, const std::string& matn);

    NutqDvigateli& _d;
    XizmatTaymeri& _taymer;
    bool _tinglash = false;
    std::string _oxirgiXato;
    std::string _tashxis = "boshlanmagan";
    std::string _qurilmaId;
    std::string _qurilmaNomi;
    std::uint32_t _rad = 0, _past = 0, _jim = 0;
    bool _ovozBoshlandi = false, _jimlikKorildi = false;
    std::int64_t _boshlanish = 0, _muddat = 0;
    std::unique_ptr<kanal::UsulKanali> _kanal;
};

}  // namespace zumrak::host
