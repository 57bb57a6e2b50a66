#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace zumrak::host {

// The Win32 steps of the host's start, kept apart from the UI toolkit so they build and are
// tested on their own.

// Attaches to the parent's console, and reopens on it the standard streams the parent did not
// give us (so --help and --version print in cmd, while `> file` still goes to the file); with
// no parent console and a debugger present, opens one of our own. `qaytaUla` re-attaches the
// UI engine's logging once new standard streams exist.
void konsolniUla(const std::function<void()>& qaytaUla);
// A console of our own with stdout and stderr on it; false when none could be had.
bool openDebugConsole(const std::function<void()>& qaytaUla);

// Writes UTF-8 text to standard output: as wide characters when it is a console, as the
// bytes themselves when it goes to a file or a pipe.
void konsolgaYoz(const std::string& utf8);

// COM as a single-threaded apartment on the calling (UI) thread; `comniYop` closes what a
// successful `comniOch` opened.
HRESULT comniOch();
void comniYop();

// The command line's arguments in order, without the program path, each as UTF-8 (an argument
// that cannot be converted is passed as an empty text).
std::vector<std::string> collectArguments();

// Dark title bar when the user prefers dark applications; unchanged when the preference cannot
// be read. Call again on WM_DWMCOLORIZATIONCOLORCHANGED.
void applyTitleBarTheme(HWND oyna);
// The user's preference: 1 light, 0 dark, -1 unreadable.
int ilovaYorugMavzusi();

// Scales the window frame with the monitor's DPI where Windows offers it (before Windows 10
// 1607 it does not; nothing else changes then).
void enableNonClientDpiScaling(HWND oyna);

// The logical (96 DPI) window of the host: origin (10, 10), 1280 × 720.
struct OynaJoyi {
    int x = 10, y = 10, kenglik = 1280, balandlik = 720;
};
// DPI / 96 of the monitor nearest to the point; 1.0 when it cannot be read.
double monitorMasshtabi(POINT nuqta);
// Each value multiplied by the scale and truncated toward zero.
OynaJoyi fizikJoy(const OynaJoyi& mantiqiy, double masshtab);

}  // namespace zumrak::host
