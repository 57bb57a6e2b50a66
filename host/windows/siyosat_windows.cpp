#include "host/windows/siyosat_windows.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zumrak::host {

namespace {

// The keys a lock may have to make, parents first.
constexpr const wchar_t* siyosatKalitlari[] = {
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies",
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer",
};
constexpr const wchar_t* tayyorNomi = L"_tayyor";          // DWORD 1: the record is complete
constexpr const wchar_t* yaratilganNomi = L"_yaratilgan";  // MULTI_SZ: keys that did not exist

// A registry value as it was: its type and its bytes.
struct Qiymat {
    DWORD turi = REG_NONE;
    std::vector<BYTE> baytlar;
};

// Closes the key when it goes.
class Kalit {
public:
    Kalit() = default;
    ~Kalit() {
        if (_h) RegCloseKey(_h);
    }
    Kalit(const Kalit&) = delete;
    Kalit& operator=(const Kalit&) = delete;
    HKEY* manzil() { return &_h; }
    HKEY h() const { return _h; }
    explicit operator bool() const { return _h != nullptr; }

private:
    HKEY _h = nullptr;
};

bool kalitBormi(const wchar_t* yol) {
    Kalit k;
    return RegOpenKeyExW(HKEY_CURRENT_USER, yol, 0, KEY_READ, k.manzil()) == ERROR_SUCCESS;
}

// The value, nothing when it is absent; a read that fails otherwise is an error (`xato`).
std::optional<Qiymat> oqi(HKEY kalit, const wchar_t* nom, bool& xato) {
    DWORD turi = 0, hajm = 0;
    LSTATUS r = RegQueryValueExW(kalit, nom, nullptr, &turi, nullptr, &hajm);
    if (r == ERROR_FILE_NOT_FOUND) return std::nullopt;
    Qiymat q;
    q.turi = turi;
    q.baytlar.resize(hajm);
    if (r == ERROR_SUCCESS && hajm > 0)
        r = RegQueryValueExW(kalit, nom, nullptr, &turi, q.baytlar.data(), &hajm);
    if (r != ERROR_SUCCESS) {
        xato = true;
        return std::nullopt;
    }
    q.baytlar.resize(hajm);
    return q;
}

bool yoz(HKEY kalit, const wchar_t* nom, const Qiymat& q) {
    return RegSetValueExW(kalit, nom, 0, q.turi, q.baytlar.empty() ? nullptr : q.baytlar.data(),
                          static_cast<DWORD>(q.baytlar.size())) == ERROR_SUCCESS;
}

Qiymat dword(DWORD v) {
    Qiymat q;
    q.turi = REG_DWORD;
    q.baytlar.resize(sizeof v);
    CopyMemory(q.baytlar.data(), &v, sizeof v);
    return q;
}

bool tayyormi(HKEY yozuv) {
    bool xato = false;
    const auto t = oqi(yozuv, tayyorNomi, xato);
    return t && t->turi == REG_DWORD && t->baytlar.size() == sizeof(DWORD) && t->baytlar[0] == 1;
}

bool bushmi(const wchar_t* yol) {
    Kalit k;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, yol, 0, KEY_READ, k.manzil()) != ERROR_SUCCESS) return false;
    DWORD ichki = 0, qiymatlar = 0;
    return RegQueryInfoKeyW(k.h(), nullptr, nullptr, nullptr, &ichki, nullptr, nullptr, &qiymatlar,
                            nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           ichki == 0 && qiymatlar == 0;
}

// The record of what the values were; false when it could not be written whole.
bool yozuvniYoz() {
    RegDeleteKeyW(HKEY_CURRENT_USER, siyosatYozuviKaliti);  // an incomplete one changed nothing
    Kalit yozuv;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, siyosatYozuviKaliti, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, yozuv.manzil(), nullptr) != ERROR_SUCCESS)
        return false;
    for (const SiyosatQiymati& s : ctrlAltDelSiyosatlari) {
        Kalit k;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, s.kalit, 0, KEY_READ, k.manzil()) != ERROR_SUCCESS)
            continue;  // no key: the value is absent
        bool xato = false;
        const auto q = oqi(k.h(), s.nom, xato);
        if (xato) return false;
        if (q && !yoz(yozuv.h(), s.nom, *q)) return false;
    }
    std::wstring yoqlar;  // MULTI_SZ: each name ended by a null, then one more
    for (const wchar_t* yol : siyosatKalitlari)
        if (!kalitBormi(yol)) (yoqlar += yol) += L'\0';
    yoqlar += L'\0';
    Qiymat y;
    y.turi = REG_MULTI_SZ;
    y.baytlar.assign(reinterpret_cast<const BYTE*>(yoqlar.data()),
                     reinterpret_cast<const BYTE*>(yoqlar.data() + yoqlar.size()));
    // Complete only once every original is in; on disk before anything changes.
    return yoz(yozuv.h(), yaratilganNomi, y) && yoz(yozuv.h(), tayyorNomi, dword(1)) &&
           RegFlushKey(yozuv.h()) == ERROR_SUCCESS;
}

}  // namespace

bool ctrlAltDelniYop() {
    bool yozilgan = false;
    {
        Kalit yozuv;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, siyosatYozuviKaliti, 0, KEY_READ, yozuv.manzil()) ==
            ERROR_SUCCESS)
            yozilgan = tayyormi(yozuv.h());
    }
    // A complete record left from before holds the true originals: the values now may be ours.
    if (!yozilgan && !yozuvniYoz()) {
        RegDeleteKeyW(HKEY_CURRENT_USER, siyosatYozuviKaliti);
        return false;
    }
    bool hammasi = true;
    for (const SiyosatQiymati& s : ctrlAltDelSiyosatlari) {
        Kalit k;
        hammasi &= RegCreateKeyExW(HKEY_CURRENT_USER, s.kalit, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_WRITE, nullptr, k.manzil(), nullptr) == ERROR_SUCCESS &&
                   yoz(k.h(), s.nom, dword(1));
    }
    return hammasi;
}

namespace {

// Writes back every value the record holds and removes the keys the lock made; the record stays.
bool yozuvdanTikla(HKEY yozuv) {
    bool hammasi = true;
    for (const SiyosatQiymati& s : ctrlAltDelSiyosatlari) {
        bool xato = false;
        const auto asli = oqi(yozuv, s.nom, xato);
        if (xato) {
            hammasi = false;
        } else if (asli) {
            Kalit k;
            hammasi &= RegCreateKeyExW(HKEY_CURRENT_USER, s.kalit, 0, nullptr,
                                       REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, k.manzil(),
                                       nullptr) == ERROR_SUCCESS &&
                       yoz(k.h(), s.nom, *asli);
        } else {
            const LSTATUS r = RegDeleteKeyValueW(HKEY_CURRENT_USER, s.kalit, s.nom);
            hammasi &= r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
        }
    }
    if (!hammasi) return false;
    // The keys the lock made, deepest first, when nothing else has come into them meanwhile.
    bool xato = false;
    const auto y = oqi(yozuv, yaratilganNomi, xato);
    if (!y || y->turi != REG_MULTI_SZ) return true;
    std::vector<std::wstring> yollar;
    const auto* b = reinterpret_cast<const wchar_t*>(y->baytlar.data());
    for (std::size_t i = 0, n = y->baytlar.size() / sizeof(wchar_t); i < n && b[i] != L'\0';) {
        std::wstring yol;
        while (i < n && b[i] != L'\0') yol += b[i++];
        ++i;
        yollar.push_back(std::move(yol));
    }
    for (auto it = yollar.rbegin(); it != yollar.rend(); ++it)
        if (bushmi(it->c_str())) RegDeleteKeyW(HKEY_CURRENT_USER, it->c_str());
    return true;
}

}  // namespace

bool ctrlAltDelniTikla() {
    {
        Kalit yozuv;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, siyosatYozuviKaliti, 0, KEY_READ, yozuv.manzil()) !=
            ERROR_SUCCESS)
            return true;
        // Incomplete: written before anything changed, so there is nothing to put back.
        if (tayyormi(yozuv.h()) && !yozuvdanTikla(yozuv.h())) return false;
    }
    const LSTATUS r = RegDeleteKeyW(HKEY_CURRENT_USER, siyosatYozuviKaliti);
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

}  // namespace zumrak::host
