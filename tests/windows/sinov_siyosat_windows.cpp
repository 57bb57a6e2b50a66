// The Ctrl+Alt+Del screen's per-user policies while the Windows lock is on: set, put back
// exactly as they were, and put back by the next start after a station killed while locked.
// Part of the Win32 test program (sinov_windows.cpp).

#include "qulf_sahnasi.h"
#include "sinov.h"
#include "sinov_yordam.h"

#include "host/windows/siyosat_windows.h"

#include <windows.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

using namespace zumrak::host;
using namespace sinov;

namespace {

struct RegQiymat {
    bool bor = false;
    DWORD turi = REG_NONE;
    std::vector<BYTE> baytlar;
    bool operator==(const RegQiymat&) const = default;
};
std::ostream& operator<<(std::ostream& o, const RegQiymat& q) {
    return o << (q.bor ? "tur " + std::to_string(q.turi) + ", " + std::to_string(q.baytlar.size()) + " bayt"
                       : std::string("yo'q"));
}

RegQiymat regOqi(const wchar_t* kalit, const wchar_t* nom) {
    RegQiymat q;
    DWORD hajm = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kalit, nom, RRF_RT_ANY | RRF_NOEXPAND, &q.turi, nullptr, &hajm) !=
        ERROR_SUCCESS)
        return {};
    q.baytlar.resize(hajm);
    if (RegGetValueW(HKEY_CURRENT_USER, kalit, nom, RRF_RT_ANY | RRF_NOEXPAND, &q.turi,
                     q.baytlar.data(), &hajm) != ERROR_SUCCESS)
        return {};
    q.baytlar.resize(hajm);
    q.bor = true;
    return q;
}
RegQiymat dword(DWORD v) {
    RegQiymat q{true, REG_DWORD, std::vector<BYTE>(sizeof v)};
    CopyMemory(q.baytlar.data(), &v, sizeof v);
    return q;
}
RegQiymat matnQiymat(const std::wstring& m) {
    const auto* b = reinterpret_cast<const BYTE*>(m.c_str());
    return {true, REG_SZ, std::vector<BYTE>(b, b + (m.size() + 1) * sizeof(wchar_t))};
}
void regYoz(const wchar_t* kalit, const wchar_t* nom, const RegQiymat& q) {
    if (!q.bor) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kalit, nom);
        return;
    }
    TENG(RegSetKeyValueW(HKEY_CURRENT_USER, kalit, nom, q.turi, q.baytlar.data(),
                         static_cast<DWORD>(q.baytlar.size())),
         ERROR_SUCCESS);
}
bool regKalitBor(const wchar_t* kalit) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kalit, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}
const wchar_t* const explorerKaliti = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// What a user's profile may hold before the exam: an administrator's 0, a value of another type,
// values absent, and no Explorer policy key at all.
struct SiyosatBoshi {
    std::vector<RegQiymat> asli{dword(0), {}, matnQiymat(L"asl"), {}};
    bool explorerBor = false;
    SiyosatBoshi() {
        RegDeleteKeyW(HKEY_CURRENT_USER, siyosatYozuviKaliti);
        for (std::size_t i = 0; i < std::size(ctrlAltDelSiyosatlari); ++i)
            regYoz(ctrlAltDelSiyosatlari[i].kalit, ctrlAltDelSiyosatlari[i].nom, asli[i]);
        RegDeleteKeyW(HKEY_CURRENT_USER, explorerKaliti);  // only goes when empty
        explorerBor = regKalitBor(explorerKaliti);
        if (explorerBor) std::printf("  (Explorer siyosat kaliti bo'sh emas: yaratilishi tekshirilmaydi)\n");
    }
    ~SiyosatBoshi() {
        for (const SiyosatQiymati& s : ctrlAltDelSiyosatlari) regYoz(s.kalit, s.nom, {});
    }
    void hammasiBir(int qator) const {
        for (const SiyosatQiymati& s : ctrlAltDelSiyosatlari)
            if (!(regOqi(s.kalit, s.nom) == dword(1)))
                sinov::xato(__FILE__, qator, "1 emas: " + sinov::matn(std::wstring(s.nom)));
    }
    void aslidek(int qator) const {
        for (std::size_t i = 0; i < std::size(ctrlAltDelSiyosatlari); ++i) {
            const RegQiymat q = regOqi(ctrlAltDelSiyosatlari[i].kalit, ctrlAltDelSiyosatlari[i].nom);
            if (!(q == asli[i]))
                sinov::xato(__FILE__, qator,
                            sinov::matn(std::wstring(ctrlAltDelSiyosatlari[i].nom)) + ": " + sinov::matn(q) +
                                ", kutilgan " + sinov::matn(asli[i]));
        }
        if (!explorerBor && regKalitBor(explorerKaliti))
            sinov::xato(__FILE__, qator, "qulf yaratgan Explorer kaliti qoldi");
        if (regKalitBor(siyosatYozuviKaliti)) sinov::xato(__FILE__, qator, "yozuv qoldi");
    }
};

SINOV(ctrl_alt_del_siyosatlari_qulf_vaqtida) {
    SiyosatBoshi b;
    {
        QulfSahnasi s;
        s.yoq(Qiymat::map({{"qulf", true}}));
        b.hammasiBir(__LINE__);
        TEKSHIR(regKalitBor(siyosatYozuviKaliti));
        s.yoq(Qiymat::map({{"qulf", true}}));  // a second lock-on keeps the first record
        s.yoq(Qiymat::map({{"qulf", false}}));
        b.aslidek(__LINE__);

        // The session ends while locked: put back before the message returns.
        s.yoq(Qiymat::map({{"qulf", true}}));
        b.hammasiBir(__LINE__);
        SendMessageW(s.oyna, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        b.aslidek(__LINE__);
        s.yoq(Qiymat::map({{"qulf", false}}));

        // Detached while locked (the window closes with the program).
        s.yoq(Qiymat::map({{"qulf", true}}));
    }
    b.aslidek(__LINE__);
}

// Hazard: a station killed during an exam left Task Manager, sign-out and lock off for good.
SINOV(oldirilgan_qulfdan_keyingi_boshlanish_tiklaydi) {
    SiyosatBoshi b;
    const std::wstring nom = L"ZumrakSinovQulflandi" + std::to_wstring(GetCurrentProcessId());
    HANDLE qulflandi = CreateEventW(nullptr, TRUE, FALSE, nom.c_str());
    HANDLE bola = bolaniBoshla(L"--qulfla-va-kut " + nom);
    TEKSHIR(bola != nullptr);
    if (bola == nullptr) return;
    TENG(WaitForSingleObject(qulflandi, 20000), WAIT_OBJECT_0);
    b.hammasiBir(__LINE__);
    TerminateProcess(bola, 9);
    WaitForSingleObject(bola, 10000);
    CloseHandle(bola);
    CloseHandle(qulflandi);
    b.hammasiBir(__LINE__);  // nobody put them back

    HANDLE boshlanish = bolaniBoshla(L"--qoldiqni-tikla");
    TEKSHIR(boshlanish != nullptr);
    if (boshlanish == nullptr) return;
    WaitForSingleObject(boshlanish, 20000);
    DWORD kod = 99;
    GetExitCodeProcess(boshlanish, &kod);
    CloseHandle(boshlanish);
    TENG(kod, 0ul);
    b.aslidek(__LINE__);
}

}  // namespace

namespace sinov {

int qulflaVaKut(const wchar_t* hodisaNomi) {
    QulfSahnasi s;
    if (!s.yoq(Qiymat::map({{"qulf", true}}))) return 2;
    HANDLE h = OpenEventW(EVENT_MODIFY_STATE, FALSE, hodisaNomi);
    if (h == nullptr) return 3;
    SetEvent(h);
    CloseHandle(h);
    aylan(120000);  // until the parent ends it
    return 4;
}

int qoldiqniTikla() { return ctrlAltDelniTikla() ? 0 : 1; }

}  // namespace sinov
