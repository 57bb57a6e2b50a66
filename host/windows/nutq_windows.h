#pragma once

#include "host/windows/kom_korsatkich.h"
#include "host/xizmat/nutq_xizmati.h"
#include "host/xizmat/xizmat_taymeri.h"

#include <windows.h>

#include <sapi.h>

#include <memory>

namespace zumrak::host {

class Xizmat;

// The speech service's poll: timer 0x5802 every 100 ms on the message-only window
// "ZumrakExamNutqPump", created on first need and kept for the process's life.
class NutqPompasi final : public XizmatTaymeri {
public:
    static constexpr UINT_PTR taymerId = 0x5802;

    NutqPompasi() = default;
    NutqPompasi(const NutqPompasi&) = delete;
    NutqPompasi& operator=(const NutqPompasi&) = delete;
    // The window stays (it is the process's); only the timer and the work go.
    ~NutqPompasi() override;

    bool tayyorla() override;
    void boshla(int ms, std::function<void()> ish) override;
    void toxtat() override;
    std::int64_t hozirMs() override { return static_cast<std::int64_t>(GetTickCount64()); }

    HWND oyna() const { return _oyna; }

private:
    static LRESULT CALLBACK _protsedura(HWND, UINT, WPARAM, LPARAM);
    HWND _oyna = nullptr;
    std::function<void()> _ish;
};

// SAPI 5's in-process recognizer with the default SAPI audio input, and Core Audio for the
// default capture endpoint's id, name and mute state.
class SapiNutqDvigateli final : public NutqDvigateli {
public:
    StandartMikrofon standartMikrofon() override;
    std::optional<std::string> mikrofonTekshir() override;
    std::optional<std::string> tilPaketiTekshir() override;
    std::optional<std::string> yarat() override;
    bool bormi() const override { return _recognizer && _recoContext; }
    void buz() override;
    std::optional<std::string> grammatikaQur(const std::vector<std::string>& variantlar) override;
    std::optional<std::string> faollashtir() override;
    void toxtat() override;
    std::optional<NutqHodisasi> keyingiHodisa() override;
    bool ochirilganmi() override;
    bool yoqibKor() override;

    // The first token under either recognizer root that is English (United States).
    static KomKorsatkich<ISpObjectToken> recognizerToken();
    static KomKorsatkich<ISpObjectToken> defaultAudioInputToken();
    static KomKorsatkich<ISpObjectToken> findToken(const wchar_t* ildiz, const wchar_t* talab);

private:
    KomKorsatkich<ISpRecognizer> _recognizer;
    KomKorsatkich<ISpRecoContext> _recoContext;
    KomKorsatkich<ISpRecoGrammar> _grammar;
};

// The speech service on Windows with its engine and poll, for the host's service list.
std::unique_ptr<Xizmat> windowsNutqXizmati(kanal::Uch& hostUchi);

}  // namespace zumrak::host
