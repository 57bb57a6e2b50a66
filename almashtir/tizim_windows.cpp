#include "almashtir/tizim.h"
#include "almashtir/yozuvlar.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

namespace zumrak::almashtir {

namespace {

std::string sabab(DWORD kod = GetLastError()) {
    char s[32];
    std::snprintf(s, sizeof s, "0x%08lX", static_cast<unsigned long>(kod));
    return s;
}

std::wstring kengga(std::string_view s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
    return w;
}

std::string torga(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string s(std::size_t(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    return s;
}

// One argument as CreateProcess's command line parser reads it back.
std::wstring qoshtirnoq(const std::wstring& a) {
    if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
    std::wstring r = L"\"";
    for (auto i = a.begin();; ++i) {
        std::size_t teskari = 0;
        while (i != a.end() && *i == L'\\') {
            ++i;
            ++teskari;
        }
        if (i == a.end()) {
            r.append(teskari * 2, L'\\');
            break;
        }
        if (*i == L'"') {
            r.append(teskari * 2 + 1, L'\\');
        } else {
            r.append(teskari, L'\\');
        }
        r.push_back(*i);
    }
    r.push_back(L'"');
    return r;
}

void yozishgaOch(const fs::path& yol) {
    const DWORD a = GetFileAttributesW(yol.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(yol.c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
}

}  // namespace

void diskkaYoz(const fs::path& yol) {
    const DWORD a = GetFileAttributesW(yol.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return;
    HANDLE h = CreateFileW(yol.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    FlushFileBuffers(h);
    CloseHandle(h);
}

void nusxala(const fs::path& manba, const fs::path& maqsad) {
    if (!CopyFileW(manba.c_str(), maqsad.c_str(), FALSE))
        throw Xato("nusxalanmadi: " + utf8(manba) + " -> " + utf8(maqsad) + ": " + sabab());
    // A read-only copy could not be replaced by the next install.
    yozishgaOch(maqsad);
    diskkaYoz(maqsad);
}

void ustigaQoy(const fs::path& manba, const fs::path& maqsad) {
    yozishgaOch(maqsad);
    if (!MoveFileExW(manba.c_str(), maqsad.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw Xato("almashtirilmadi: " + utf8(maqsad) + ": " + sabab());
}

bool tugashiniKut(std::int64_t pid, std::chrono::milliseconds chegara) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    // No such process any more (or never): nothing to wait for.
    if (!h) return true;
    const DWORD r = WaitForSingleObject(h, DWORD(chegara.count()));
    CloseHandle(h);
    return r == WAIT_OBJECT_0;
}

std::optional<Dastur> Dastur::boshla(const fs::path& exe, const std::vector<std::string>& argumentlar,
                                     std::string& xato) {
    std::wstring qator = qoshtirnoq(exe.wstring());
    for (const std::string& a : argumentlar) qator += L' ' + qoshtirnoq(kengga(a));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const std::wstring papka = exe.parent_path().wstring();
    if (!CreateProcessW(exe.c_str(), qator.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP, nullptr, papka.c_str(), &si, &pi)) {
        xato = sabab();
        return std::nullopt;
    }
    CloseHandle(pi.hThread);
    Dastur d;
    d._pid = pi.dwProcessId;
    d._handle = pi.hProcess;
    return d;
}

Dastur::Dastur(Dastur&& d) noexcept : _pid(d._pid), _handle(d._handle), _kod(d._kod) { d._handle = nullptr; }

Dastur::~Dastur() {
    if (_handle) CloseHandle(static_cast<HANDLE>(_handle));
}

std::optional<int> Dastur::tugadimi() {
    if (_kod || !_handle) return _kod;
    if (WaitForSingleObject(static_cast<HANDLE>(_handle), 0) != WAIT_OBJECT_0) return std::nullopt;
    DWORD kod = 0;
    GetExitCodeProcess(static_cast<HANDLE>(_handle), &kod);
    _kod = static_cast<int>(kod);
    return _kod;
}

std::optional<Qulf> Qulf::ol(const fs::path& fayl) {
    // No sharing: a second helper's open fails while this one holds it.
    HANDLE h = CreateFileW(fayl.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    Qulf q;
    q._fayl = reinterpret_cast<std::intptr_t>(h);
    return q;
}

bool Qulf::bandmi(const fs::path& fayl) {
    HANDLE h = CreateFileW(fayl.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(h);
    return false;
}

Qulf::Qulf(Qulf&& q) noexcept : _fayl(q._fayl) { q._fayl = -1; }

Qulf::~Qulf() {
    if (_fayl != -1) CloseHandle(reinterpret_cast<HANDLE>(_fayl));
}

std::string hozir() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    char s[32];
    std::snprintf(s, sizeof s, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return s;
}

void uxla(std::chrono::milliseconds ms) { Sleep(DWORD(ms.count())); }

std::vector<std::string> argumentlar(int, char**) {
    std::vector<std::string> r;
    int n = 0;
    wchar_t** w = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!w) return r;
    for (int i = 1; i < n; ++i) r.push_back(torga(w[i]));
    LocalFree(w);
    return r;
}

std::int64_t joriyPid() { return GetCurrentProcessId(); }

}  // namespace zumrak::almashtir
