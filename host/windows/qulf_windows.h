#pragma once

#include "host/xizmat/qulf_xizmati.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace zumrak::kanal {
class Uch;
}

namespace zumrak::host {

// The lock service on Windows, one per process: the host's top-level window made borderless,
// topmost and covering its monitor, a blank topmost cover on every other monitor with the
// cursor kept on the exam's, a low-level keyboard hook (on a thread of its own), the
// Ctrl+Alt+Del screen's per-user policies, a refused end of session, and the window messages
// that report leaving the exam. The behaviour is QulfXizmati's; this is the Win32 side of it.

// Runs the host's event loop until `tayyor` or `ms` have passed: how the lock, inside a window
// message, waits for the application to take a report in.
using QulfPompasi = std::function<void(int ms, const std::function<bool()>& tayyor)>;

// While the window is created; the channel is opened on `hostUchi`. Without a pump, a Win32
// message loop runs while the lock waits.
void attachLockService(HWND oyna, kanal::Uch& hostUchi, QulfPompasi pompa = {});
// First for every message of the top-level window. True: handled, the result is 0 and the
// message goes no further.
bool lockWindowFilter(UINT xabar, WPARAM wParam);
// While the window is destroyed: hook and session watch removed, channel closed; the window's
// look is not put back.
void detachLockService();

// Why the session cannot end now, as Windows shows it while the lock refuses (in Uzbek).
inline constexpr const wchar_t* lockShutdownReason =
    L"Exam ketmoqda \u2014 tugaguncha kompyuterni o'chirmang va tizimdan chiqmang";
// How long the end of the session waits for the application to take its report in.
inline constexpr int lockSessionEndWaitMs = 3000;

// The hook procedure (WH_KEYBOARD_LL) the lock installs.
LRESULT CALLBACK lockKeyboardProc(int kod, WPARAM turi, LPARAM yozuv);

// How the hook sees a key event: the key from its virtual-key code, Alt from the event's
// LLKHF_ALTDOWN flag, Ctrl as sampled by the caller.
TugmaHodisasi tugmaHodisasi(DWORD vkKod, DWORD bayroqlar, bool ctrl) noexcept;

// For tests: the service's core, null while detached.
QulfXizmati* lockServiceCore();
// For tests: the id of the thread that runs the keyboard hook, 0 while there is none.
DWORD lockHookThreadId();
// For tests: the monitors the lock sees instead of the system's (null: the system's again).
void lockMonitorSource(std::function<std::vector<RECT>()> manba);
// For tests: the window the lock takes for the foreground one instead of the system's (null:
// the system's again).
void lockForegroundSource(std::function<HWND()> manba);
// For tests: the cover windows shown now.
std::vector<HWND> lockCoverWindows();

}  // namespace zumrak::host
