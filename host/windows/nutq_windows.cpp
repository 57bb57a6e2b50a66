#include "host/windows/nutq_windows.h"

#include "host/windows/matn_windows.h"
#include "host/windows/mikrofon_windows.h"
#include "host/windows/pompa_oynasi.h"
#include "host/xizmat/xizmat_yordam.h"
#include "host/xizmatlar.h"

#include <mmsystem.h>

namespace zumrak::host {

namespace {

constexpr const wchar_t* qoidaNomi = L"zumrakExamJavob";
constexpr const wchar_t* tanishIldizi = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\Recognizers";
constexpr const wchar_t* tanishIldiziOneCore =
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech_OneCore\\Recognizers";
constexpr const wchar_t* kirishIldizi = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\AudioInput";

// SPEI_SOUND_START, SPEI_RECOGNITION, SPEI_FALSE_RECOGNITION, SPEI_INTERFERENCE and SAPI's two
// flag-check bits (30 and 33).
constexpr ULONGLONG qiziqish = 0x0000184A40000000ULL;

NutqPompasi* faolPompa = nullptr;

// What an event carries, freed the way its kind needs once it is read.
void parametrniBosh(SPEVENT& e) {
    if (e.elParamType == SPET_LPARAM_IS_OBJECT || e.elParamType == SPET_LPARAM_IS_TOKEN) {
        if (auto* u = reinterpret_cast<IUnknown*>(e.lParam)) u->Release();
    } else if (e.elParamType == SPET_LPARAM_IS_POINTER || e.elParamType == SPET_LPARAM_IS_STRING) {
        CoTaskMemFree(reinterpret_cast<void*>(e.lParam));
    }
    e.lParam = 0;
}

}  // namespace

NutqPompasi::~NutqPompasi() {
    toxtat();
    if (faolPompa == this) faolPompa = nullptr;
}

bool NutqPompasi::tayyorla() {
    faolPompa = this;
    if (_oyna == nullptr) {
        _oyna = pompaOynasiniYarat(L"ZumrakExamNutqPump", _protsedura);
    }
    return _oyna != nullptr;
}

void NutqPompasi::boshla(int ms, std::function<void()> ish) {
    _ish = std::move(ish);
    if (tayyorla()) SetTimer(_oyna, taymerId, static_cast<UINT>(ms), nullptr);
}

void NutqPompasi::toxtat() {
    if (_oyna != nullptr) KillTimer(_oyna, taymerId);
}

LRESULT CALLBACK NutqPompasi::_protsedura(HWND h, UINT xabar, WPARAM wp, LPARAM lp) {
    if (xabar == WM_TIMER && wp == taymerId) {
        if (faolPompa && faolPompa->_ish) faolPompa->_ish();
        return 0;
    }
    return DefWindowProcW(h, xabar, wp, lp);
}

KomKorsatkich<ISpObjectToken> SapiNutqDvigateli::findToken(const wchar_t* ildiz, const wchar_t* talab) {
    KomKorsatkich<ISpObjectToken> token;
    KomKorsatkich<ISpObjectTokenCategory> toifa;
    if (FAILED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                __uuidof(ISpObjectTokenCategory), toifa.putVoid())))
        return token;
    if (FAILED(toifa->SetId(ildiz, FALSE))) return token;
    KomKorsatkich<IEnumSpObjectTokens> sanoq;
    if (FAILED(toifa->EnumTokens(talab, nullptr, sanoq.put())) || !sanoq) return token;
    ULONG soni = 0;
    if (FAILED(sanoq->GetCount(&soni)) || soni == 0) return token;
    if (FAILED(sanoq->Next(1, token.put(), nullptr))) token.reset();
    return token;
}

KomKorsatkich<ISpObjectToken> SapiNutqDvigateli::recognizerToken() {
    KomKorsatkich<ISpObjectToken> t = findToken(tanishIldizi, L"Language=409");
    if (!t) t = findToken(tanishIldiziOneCore, L"Language=409");
    return t;
}

KomKorsatkich<ISpObjectToken> SapiNutqDvigateli::defaultAudioInputToken() {
    KomKorsatkich<ISpObjectToken> token;
    KomKorsatkich<ISpObjectTokenCategory> toifa;
    if (FAILED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                __uuidof(ISpObjectTokenCategory), toifa.putVoid())) ||
        FAILED(toifa->SetId(kirishIldizi, FALSE)))
        return token;
    LPWSTR id = nullptr;
    if (FAILED(toifa->GetDefaultTokenId(&id)) || id == nullptr) return token;
    if (FAILED(CoCreateInstance(CLSID_SpObjectToken, nullptr, CLSCTX_ALL, __uuidof(ISpObjectToken),
                                token.putVoid())) ||
        FAILED(token->SetId(nullptr, id, FALSE)))
        token.reset();
    CoTaskMemFree(id);
    return token;
}

StandartMikrofon SapiNutqDvigateli::standartMikrofon() { return readDefaultMicrophone(); }

std::optional<std::string> SapiNutqDvigateli::mikrofonTekshir() {
    const UINT soni = waveInGetNumDevs();
    if (soni != 0 && defaultAudioInputToken()) return std::nullopt;
    return "kirish qurilmasi yo'q (waveInGetNumDevs = " + std::to_string(soni) + ")";
}

std::optional<std::string> SapiNutqDvigateli::tilPaketiTekshir() {
    if (recognizerToken()) return std::nullopt;
    return "en-US nutqni tanish dvigateli o'rnatilmagan (Language.Speech~~~en-US)";
}

std::optional<std::string> SapiNutqDvigateli::yarat() {
    KomKorsatkich<ISpObjectToken> token = recognizerToken();
    if (!token) return "en-US nutqni tanish dvigateli o'rnatilmagan (Language.Speech~~~en-US)";
    KomKorsatkich<ISpRecognizer> r;
    HRESULT hr = CoCreateInstance(CLSID_SpInprocRecognizer, nullptr, CLSCTX_ALL,
                                  __uuidof(ISpRecognizer), r.putVoid());
    if (FAILED(hr)) return "inproc ochilmadi " + hexKod(static_cast<std::uint32_t>(hr));
    if (FAILED(hr = r->SetRecognizer(token.get())))
        return "en-US tokeni qabul qilinmadi " + hexKod(static_cast<std::uint32_t>(hr));
    KomKorsatkich<ISpObjectToken> kirish = defaultAudioInputToken();
    if (FAILED(hr = r->SetInput(kirish.get(), TRUE)))
        return "mikrofonga ulanmadi " + hexKod(static_cast<std::uint32_t>(hr));
    KomKorsatkich<ISpRecoContext> k;
    if (FAILED(hr = r->CreateRecoContext(k.put())))
        return "kontekst ochilmadi " + hexKod(static_cast<std::uint32_t>(hr));
    _recognizer = std::move(r);
    _recoContext = std::move(k);
    _recoContext->SetInterest(qiziqish, qiziqish);
    // Polled, never waited on; the event only has to exist for SAPI to queue.
    _recoContext->SetNotifyWin32Event();
    return std::nullopt;
}

void SapiNutqDvigateli::buz() {
    _grammar.reset();
    _recoContext.reset();
    _recognizer.reset();
}

std::optional<std::string> SapiNutqDvigateli::grammatikaQur(const std::vector<std::string>& variantlar) {
    HRESULT hr = S_OK;
    auto kod = [&hr] { return hexKod(static_cast<std::uint32_t>(hr)); };
    if (!_grammar) {
        if (FAILED(hr = _recoContext->CreateGrammar(1, _grammar.put()))) {
            _grammar.reset();
            return "grammatika ochilmadi " + kod();
        }
    }
    SPSTATEHANDLE boshi = nullptr;
    if (FAILED(hr = _grammar->GetRule(qoidaNomi, 0, SPRAF_TopLevel | SPRAF_Active | SPRAF_Dynamic,
                                      TRUE, &boshi)))
        return "qoida ochilmadi " + kod();
    _grammar->ClearRule(boshi);
    for (const std::string& v : variantlar) {
        const std::wstring w = utf16(v);
        if (w.empty()) continue;
        // "/display/lexical/pronunciation;" is one word; anything else is words split at spaces.
        const wchar_t* ajratgich = w.front() == L'/' ? nullptr : L" ";
        if (FAILED(hr = _grammar->AddWordTransition(boshi, nullptr, w.c_str(), ajratgich,
                                                    SPWT_LEXICAL, 1.0f, nullptr)))
            return "variant qo'shilmadi " + kod();
    }
    if (FAILED(hr = _grammar->Commit(0))) return "grammatika yozilmadi " + kod();
    if (FAILED(hr = _grammar->SetRuleState(qoidaNomi, nullptr, SPRS_ACTIVE)))
        return "qoida yoqilmadi " + kod();
    return std::nullopt;
}

std::optional<std::string> SapiNutqDvigateli::faollashtir() {
    const HRESULT hr = _recognizer->SetRecoState(SPRST_ACTIVE);
    if (FAILED(hr)) return hexKod(static_cast<std::uint32_t>(hr));
    return std::nullopt;
}

void SapiNutqDvigateli::toxtat() {
    if (_grammar) _grammar->SetRuleState(qoidaNomi, nullptr, SPRS_INACTIVE);
    if (_recognizer) _recognizer->SetRecoState(SPRST_INACTIVE);
}

std::optional<NutqHodisasi> SapiNutqDvigateli::keyingiHodisa() {
    if (!_recoContext) return std::nullopt;
    for (;;) {
        SPEVENT e{};
        ULONG olindi = 0;
        if (FAILED(_recoContext->GetEvents(1, &e, &olindi)) || olindi == 0) return std::nullopt;
        std::optional<NutqHodisasi> h;
        switch (e.eEventId) {
            case SPEI_RECOGNITION:
                if (e.elParamType == SPET_LPARAM_IS_OBJECT && e.lParam != 0) {
                    auto* natija = reinterpret_cast<ISpRecoResult*>(e.lParam);
                    LPWSTR matn = nullptr;
                    if (SUCCEEDED(natija->GetText(SP_GETWHOLEPHRASE, SP_GETWHOLEPHRASE, TRUE, &matn,
                                                  nullptr)) &&
                        matn != nullptr) {
                        h = NutqHodisasi{NutqHodisasi::Turi::tanildi, toUtf8(matn)};
                        CoTaskMemFree(matn);
                    }
                }
                break;
            case SPEI_FALSE_RECOGNITION:
                h = NutqHodisasi{NutqHodisasi::Turi::rad, {}};
                break;
            case SPEI_SOUND_START:
                h = NutqHodisasi{NutqHodisasi::Turi::ovozBoshlandi, {}};
                break;
            case SPEI_INTERFERENCE:
                if (e.lParam == SPINTERFERENCE_NOSIGNAL)
                    h = NutqHodisasi{NutqHodisasi::Turi::signalYoq, {}};
                else if (e.lParam == SPINTERFERENCE_TOOQUIET)
                    h = NutqHodisasi{NutqHodisasi::Turi::judaPast, {}};
                break;
            default:
                break;
        }
        parametrniBosh(e);
        if (h) return h;  // events that say nothing to the service are skipped
    }
}

bool SapiNutqDvigateli::ochirilganmi() { return microphoneMuted(); }
bool SapiNutqDvigateli::yoqibKor() { return unmuteMicrophone(); }

std::unique_ptr<Xizmat> windowsNutqXizmati(kanal::Uch& hostUchi) {
    return std::make_unique<QismliXizmat<NutqXizmati, SapiNutqDvigateli, NutqPompasi>>(hostUchi);
}

}  // namespace zumrak::host
