#include "host/windows/ovoz_windows.h"

#include "host/windows/matn_windows.h"
#include "host/windows/pompa_oynasi.h"
#include "host/xizmatlar.h"

#include <mmsystem.h>

namespace zumrak::host {

namespace {

SapiOvozDvigateli* faolDvigatel = nullptr;

constexpr const wchar_t* ovozIldizlari[] = {
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\Voices",
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech_OneCore\\Voices",
};

}  // namespace

SapiOvozDvigateli::~SapiOvozDvigateli() {
    if (_voicePump) KillTimer(_voicePump, taymerId);
    ijroniYop();
    if (faolDvigatel == this) faolDvigatel = nullptr;
}

const wchar_t* SapiOvozDvigateli::languageAttribute(const std::string& til) {
    if (til == "en-US") return L"Language=409";
    if (til == "en-GB") return L"Language=809";
    if (til == "uz-UZ") return L"Language=443";
    if (til == "ru-RU") return L"Language=419";
    return nullptr;
}

KomKorsatkich<ISpObjectToken> SapiOvozDvigateli::findVoice(const std::string& til) {
    KomKorsatkich<ISpObjectToken> token;
    const wchar_t* atribut = languageAttribute(til);
    if (atribut == nullptr) return token;
    for (const wchar_t* ildiz : ovozIldizlari) {
        KomKorsatkich<ISpObjectTokenCategory> toifa;
        KomKorsatkich<IEnumSpObjectTokens> sanoq;
        ULONG soni = 0;
        if (FAILED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                    __uuidof(ISpObjectTokenCategory), toifa.putVoid())) ||
            FAILED(toifa->SetId(ildiz, FALSE)) ||
            FAILED(toifa->EnumTokens(atribut, nullptr, sanoq.put())) || !sanoq ||
            FAILED(sanoq->GetCount(&soni)) || soni == 0)
            continue;
        if (SUCCEEDED(sanoq->Next(1, token.put(), nullptr)) && token) return token;
        token.reset();
    }
    return token;
}

bool SapiOvozDvigateli::ovozYarat() {
    if (FAILED(CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, __uuidof(ISpVoice),
                                _voice.putVoid()))) {
        _voice.reset();
        return false;
    }
    if (FAILED(_voice->GetVoice(_defaultVoice.put()))) _defaultVoice.reset();
    return true;
}

bool SapiOvozDvigateli::ovozBormi(const std::string& til) { return static_cast<bool>(findVoice(til)); }

bool SapiOvozDvigateli::tayyorla() {
    faolDvigatel = this;
    if (_voicePump == nullptr) _voicePump = pompaOynasiniYarat(L"ZumrakExamOvozPump", _protsedura);
    return _voicePump != nullptr;
}

bool SapiOvozDvigateli::ovozniTanla(const std::string& til) {
    if (KomKorsatkich<ISpObjectToken> t = findVoice(til)) {
        _voice->SetVoice(t.get());
        return true;
    }
    // Without a default token the voice keeps whatever it last had.
    if (_defaultVoice) _voice->SetVoice(_defaultVoice.get());
    return false;
}

void SapiOvozDvigateli::tezlikQoy(int tezlik) { _voice->SetRate(tezlik); }

std::optional<std::uint32_t> SapiOvozDvigateli::gapir(const std::string& matn, std::uint64_t chipta) {
    const std::wstring w = utf16(matn);
    const HRESULT hr = _voice->Speak(w.c_str(), SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
    if (FAILED(hr)) {
        _gapChipta = 0;
        return static_cast<std::uint32_t>(hr);
    }
    _gapChipta = chipta;
    SetTimer(_voicePump, taymerId, 50, nullptr);
    return std::nullopt;
}

void SapiOvozDvigateli::gapirishniToxtat() {
    if (_voice) _voice->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
    _gapChipta = 0;
    if (_voicePump) KillTimer(_voicePump, taymerId);
}

bool SapiOvozDvigateli::faylBormi(const std::string& yol) {
    const std::wstring w = utf16(yol);
    return !w.empty() && GetFileAttributesW(w.c_str()) != INVALID_FILE_ATTRIBUTES;
}

IjroNatijasi SapiOvozDvigateli::ijro(const std::string& yol, std::uint64_t chipta) {
    ++_aliasCounter;
    const std::wstring alias = L"zumrak_zuza" + std::to_wstring(_aliasCounter);
    const std::wstring ochish = L"open \"" + utf16(yol) + L"\" type mpegvideo alias " + alias;
    MCIERROR xato = mciSendStringW(ochish.c_str(), nullptr, 0, nullptr);
    if (xato != 0) return {IjroNatijasi::Turi::ochilmadi, static_cast<std::uint32_t>(xato)};
    _playAlias = alias;
    _playDevice = mciGetDeviceIDW(alias.c_str());
    const std::wstring ijro = L"play " + alias + L" notify";
    xato = mciSendStringW(ijro.c_str(), nullptr, 0, _voicePump);
    if (xato != 0) {
        ijroniYop();
        return {IjroNatijasi::Turi::ijroXato, static_cast<std::uint32_t>(xato)};
    }
    _ijroChipta = chipta;
    return {};
}

void SapiOvozDvigateli::ijroniYop() {
    _ijroChipta = 0;
    if (_playAlias.empty()) return;
    const std::wstring yopish = L"close " + _playAlias;
    mciSendStringW(yopish.c_str(), nullptr, 0, nullptr);
    _playAlias.clear();
    _playDevice = 0;
}

void SapiOvozDvigateli::_mciXabari(WPARAM natija, LPARAM qurilma) {
    // Superseded and aborted plays are ours cutting them off: no end to report.
    // Windows names the device in lParam; Wine's MCI player sends 0 there, which no Windows
    // device id is, so 0 is taken as "the open one".
    if (_ijroChipta == 0 || (qurilma != 0 && static_cast<MCIDEVICEID>(qurilma) != _playDevice))
        return;
    if (natija != MCI_NOTIFY_SUCCESSFUL && natija != MCI_NOTIFY_FAILURE) return;
    const std::uint64_t chipta = _ijroChipta;
    ijroniYop();
    if (_tugadi) _tugadi(chipta);
}

void SapiOvozDvigateli::_taymer() {
    if (_gapChipta == 0 || !_voice) return;
    if (_voice->WaitUntilDone(0) != S_OK) return;  // still speaking
    const std::uint64_t chipta = _gapChipta;
    _gapChipta = 0;
    KillTimer(_voicePump, taymerId);
    if (_tugadi) _tugadi(chipta);
}

LRESULT CALLBACK SapiOvozDvigateli::_protsedura(HWND h, UINT xabar, WPARAM wp, LPARAM lp) {
    if (xabar == MM_MCINOTIFY) {
        if (faolDvigatel) faolDvigatel->_mciXabari(wp, lp);
        return 0;
    }
    if (xabar == WM_TIMER && wp == taymerId) {
        if (faolDvigatel) faolDvigatel->_taymer();
        return 0;
    }
    return DefWindowProcW(h, xabar, wp, lp);
}

std::unique_ptr<Xizmat> windowsOvozXizmati(kanal::Uch& hostUchi) {
    return std::make_unique<QismliXizmat<OvozXizmati, SapiOvozDvigateli>>(hostUchi);
}

}  // namespace zumrak::host
