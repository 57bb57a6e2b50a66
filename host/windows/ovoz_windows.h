#pragma once

#include "host/windows/kom_korsatkich.h"
#include "host/xizmat/ovoz_xizmati.h"

#include <windows.h>

#include <sapi.h>

#include <memory>
#include <string>

namespace zumrak::host {

class Xizmat;

// Voice on Windows: a SAPI 5 SpVoice speaking asynchronously, polled by timer 0x5801 every
// 50 ms, and MP3 files played by MCI under the aliases "zumrak_zuza1", "zumrak_zuza2", …, whose
// end arrives as MM_MCINOTIFY. Both reach the message-only window "ZumrakExamOvozPump".
class SapiOvozDvigateli final : public OvozDvigateli {
public:
    static constexpr UINT_PTR taymerId = 0x5801;

    SapiOvozDvigateli() = default;
    SapiOvozDvigateli(const SapiOvozDvigateli&) = delete;
    SapiOvozDvigateli& operator=(const SapiOvozDvigateli&) = delete;
    ~SapiOvozDvigateli() override;

    void tugashniKuzat(std::function<void(std::uint64_t)> tugadi) override { _tugadi = std::move(tugadi); }
    bool ovozYarat() override;
    bool ovozBormi(const std::string& til) override;
    bool tayyorla() override;
    bool ovozniTanla(const std::string& til) override;
    void tezlikQoy(int tezlik) override;
    std::optional<std::uint32_t> gapir(const std::string& matn, std::uint64_t chipta) override;
    void gapirishniToxtat() override;
    bool faylBormi(const std::string& yol) override;
    IjroNatijasi ijro(const std::string& yol, std::uint64_t chipta) override;
    void ijroniYop() override;

    // The SAPI attribute that picks a voice of the language; null for codes outside the table.
    static const wchar_t* languageAttribute(const std::string& til);
    // The first voice token of the language under the two voice roots.
    static KomKorsatkich<ISpObjectToken> findVoice(const std::string& til);

    // For tests: the alias of the open file ("" when none) and the pump window (null until needed).
    const std::wstring& playAlias() const { return _playAlias; }
    HWND voicePump() const { return _voicePump; }

private:
    static LRESULT CALLBACK _protsedura(HWND, UINT, WPARAM, LPARAM);
    void _mciXabari(WPARAM natija, LPARAM qurilma);
    void _taymer();

    std::function<void(std::uint64_t)> _tugadi;
    KomKorsatkich<ISpVoice> _voice;
    KomKorsatkich<ISpObjectToken> _defaultVoice;
    HWND _voicePump = nullptr;
    std::uint64_t _gapChipta = 0;  // 0: nothing spoken
    std::uint64_t _ijroChipta = 0;  // 0: nothing played
    std::wstring _playAlias;
    MCIDEVICEID _playDevice = 0;
    std::uint64_t _aliasCounter = 0;
};

// The voice service on Windows with its engine, for the host's service list.
std::unique_ptr<Xizmat> windowsOvozXizmati(kanal::Uch& hostUchi);

}  // namespace zumrak::host
