#pragma once

#include "host/xizmat/qulf_xizmati.h"

#include <windows.h>

namespace zumrak::kanal {
class Uch;
}

namespace zumrak::host {

// The lock service on Windows, one per process: the host's top-level window made borderless,
// topmost and covering its monitor, a low-level keyboard hook (on a thread of its own), and the
// window messages that report leaving the exam. The behaviour is QulfXizmati's; this is the
// Win32 side of it.

// While the window is created; the channel is opened on `hostUchi`.
void attachLockService(HWND oyna, kanal::Uch& hostUchi);
// First for every message of the top-level window. True: handled, the result is 0 and the
// message goes no further.
bool lockWindowFilter(UINT xabar, WPARAM wParam);
// While the window is destroyed: hook and session watch removed, channel closed; the window's
// look is not put back.
void detachLockService();

// The hook procedure (WH_KEYBOARD_LL) the lock installs.
LRESULT CALLBACK lockKeyboardProc(int kod, WPARAM turi, LPARAM yozuv);

// How the hook sees a key event: the key from its virtual-key code, Alt from the event's
// LLKHF_ALTDOWN flag, Ctrl as sampled by the caller.
TugmaHodisasi tugmaHodisasi(DWORD vkKod, DWORD bayroqlar, bool ctrl) noexcept;

// For tests: the service's core, null while detached.
QulfXizmati* lockServiceCore();
// For tests: the id of the thread that runs the keyboard hook, 0 while there is none.
DWORD lockHookThreadId();

}  // namespace zumrak::host
