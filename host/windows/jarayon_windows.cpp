#include "host/windows/jarayon_windows.h"

#include "host/windows/matn_windows.h"

#include <dwmapi.h>
#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

namespace zumrak::host {

namespace {

// A handle the parent gave us (a file, a pipe, its console): what is written already goes
// somewhere and must not be taken over.
bool berilgan(DWORD qaysi) {
    HANDLE h = GetStdHandle(qaysi);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// Reopens a standard stream on the console, the descriptor `fd` included.
void qaytaOch(FILE* oqim, const char* nom, const char* rejim, int fd) {
    FILE* f = nullptr;
    if (freopen_s(&f, nom, rejim, oqim) == 0 && _fileno(oqim) >= 0) {
        if (_fileno(oqim) != fd) _dup2(_fileno(oqim), fd);
        return;
    }
#ifndef _UCRT
    // An msvcrt that gave the stream no descriptor at start refuses to reopen it (Wine's does):
    // the stream is rebuilt on a descriptor of the console, as Microsoft's note on the C
    // library in GUI programs does.
    int d = _open(nom, rejim[0] == 'r' ? _O_RDONLY | _O_TEXT : _O_WRONLY | _O_TEXT);
    if (d < 0) return;
    if (_dup2(d, fd) == 0) {
        _close(d);
        d = fd;
    }
    if (FILE* yangi = _fdopen(d, rejim)) *oqim = *yangi;
#endif
}

// The C streams on the console; the C++ streams follow them and forget earlier failed writes.
void oqimlarniOch(bool kirish, bool chiqish, bool xato) {
    if (kirish) qaytaOch(stdin, "CONIN$", "r", 0);
    if (chiqish) qaytaOch(stdout, "CONOUT$", "w", 1);
    if (xato) qaytaOch(stderr, "CONOUT$", "w", 2);
    std::ios::sync_with_stdio();
    std::cin.clear();
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
}

}  // namespace

void konsolniUla(const std::function<void()>& qaytaUla) {
    // Read before attaching: attaching may fill the empty standard handles with the console's.
    const bool kirish = berilgan(STD_INPUT_HANDLE);
    const bool chiqish = berilgan(STD_OUTPUT_HANDLE);
    const bool xato = berilgan(STD_ERROR_HANDLE);
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // A GUI program's streams start closed: without this, --help printed nothing in cmd.
        if (!kirish || !chiqish || !xato) {
            oqimlarniOch(!kirish, !chiqish, !xato);
            if (qaytaUla) qaytaUla();
        }
    } else if (IsDebuggerPresent()) {
        openDebugConsole(qaytaUla);
    }
}

bool openDebugConsole(const std::function<void()>& qaytaUla) {
    if (!AllocConsole()) return false;
    oqimlarniOch(false, true, true);
    if (qaytaUla) qaytaUla();
    return true;
}

void konsolgaYoz(const std::string& utf8) {
    std::fflush(stdout);
    const HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD rejim = 0;
    if (h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &rejim)) {
        const std::wstring w = utf16(utf8);
        DWORD yozildi = 0;
        if (WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &yozildi, nullptr)) return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

HRESULT comniOch() { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

void comniYop() { CoUninitialize(); }

std::vector<std::string> collectArguments() {
    std::vector<std::string> natija;
    int soni = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &soni);
    if (argv == nullptr) return natija;
    for (int i = 1; i < soni; ++i) natija.push_back(toUtf8(argv[i], lstrlenW(argv[i])));
    LocalFree(argv);
    return natija;
}

int ilovaYorugMavzusi() {
    DWORD qiymat = 0;
    DWORD hajm = sizeof qiymat;
    const LSTATUS s = RegGetValueW(HKEY_CURRENT_USER,
                                   L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &qiymat, &hajm);
    if (s != ERROR_SUCCESS) return -1;
    return qiymat == 0 ? 0 : 1;
}

void applyTitleBarTheme(HWND oyna) {
    const int yorug = ilovaYorugMavzusi();
    if (yorug < 0) return;
    const BOOL qora = yorug == 0 ? TRUE : FALSE;
    // 20: DWMWA_USE_IMMERSIVE_DARK_MODE, which older SDK headers do not name.
    DwmSetWindowAttribute(oyna, 20, &qora, sizeof qora);
}

void enableNonClientDpiScaling(HWND oyna) {
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (user32 == nullptr) return;
    using Fn = BOOL(WINAPI*)(HWND);
    if (auto fn = reinterpret_cast<Fn>(
            reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        fn(oyna);
    FreeLibrary(user32);
}

double monitorMasshtabi(POINT nuqta) {
    HMONITOR m = MonitorFromPoint(nuqta, MONITOR_DEFAULTTONEAREST);
    // GetDpiForMonitor lives in shcore.dll from Windows 8.1 on; looked up so older systems start.
    HMODULE shcore = LoadLibraryA("Shcore.dll");
    UINT dx = 0, dy = 0;
    bool oqildi = false;
    if (shcore != nullptr) {
        using Fn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
        if (auto fn = reinterpret_cast<Fn>(
                reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor"))))
            oqildi = SUCCEEDED(fn(m, 0 /* MDT_EFFECTIVE_DPI */, &dx, &dy)) && dx > 0;
        FreeLibrary(shcore);
    }
    if (!oqildi) {
        HDC dc = GetDC(nullptr);
        dx = dc ? static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSX)) : 96;
        if (dc) ReleaseDC(nullptr, dc);
        if (dx == 0) dx = 96;
    }
    return dx / 96.0;
}

OynaJoyi fizikJoy(const OynaJoyi& m, double s) {
    return {static_cast<int>(m.x * s), static_cast<int>(m.y * s), static_cast<int>(m.kenglik * s),
            static_cast<int>(m.balandlik * s)};
}

}  // namespace zumrak::host
