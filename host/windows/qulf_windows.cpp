#include "host/windows/qulf_windows.h"

#include "kanal/messenger.h"

#include <wtsapi32.h>

#include <memory>

namespace zumrak::host {

namespace {

// The window as the lock sees it: every change is a Win32 call on the host's top-level window.
class WindowsQulfOynasi final : public QulfOynasi {
public:
    HWND topWindow = nullptr;
    HHOOK keyboardHook = nullptr;
    bool sessionWatch = false;

    void holatniSaqla() override {
        savedStyle = GetWindowLongPtrW(topWindow, GWL_STYLE);
        savedExStyle = GetWindowLongPtrW(topWindow, GWL_EXSTYLE);
        savedPlacement = {};
        savedPlacement.length = sizeof(WINDOWPLACEMENT);
        GetWindowPlacement(topWindow, &savedPlacement);
    }

    void qulfla() override {
        // Always from the saved style: a second lock must not build on the locked one.
        SetWindowLongPtrW(topWindow, GWL_STYLE,
                          (savedStyle & ~LONG_PTR{0x00CF0000}) | LONG_PTR{0x90000000});
        SetWindowLongPtrW(topWindow, GWL_EXSTYLE, savedExStyle | WS_EX_TOPMOST);
        fitToMonitor();
        SetForegroundWindow(topWindow);
    }

    void ekrangaMosla() override { fitToMonitor(); }

    void tikla() override {
        SetWindowLongPtrW(topWindow, GWL_STYLE, savedStyle);
        SetWindowLongPtrW(topWindow, GWL_EXSTYLE, savedExStyle & ~LONG_PTR{WS_EX_TOPMOST});
        SetWindowPos(topWindow, HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
        SetWindowPlacement(topWindow, &savedPlacement);
    }

    void tugmalarniUshla(std::function<void(bool)> natija) override {
        if (keyboardHook == nullptr)
            keyboardHook =
                SetWindowsHookExW(WH_KEYBOARD_LL, lockKeyboardProc, GetModuleHandleW(nullptr), 0);
        natija(keyboardHook != nullptr);
    }
    bool tugmalarUshlanganmi() const override { return keyboardHook != nullptr; }
    void tugmalarniQoy() override {
        if (keyboardHook != nullptr) UnhookWindowsHookEx(keyboardHook);
        keyboardHook = nullptr;
    }
    bool sessiyaKuzatiladimi() const override { return sessionWatch; }

    void fitToMonitor() {
        HMONITOR m = MonitorFromWindow(topWindow, MONITOR_DEFAULTTOPRIMARY);
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (!GetMonitorInfoW(m, &mi)) return;
        // The whole monitor, not the work area: the taskbar is covered too.
        const RECT& r = mi.rcMonitor;
        SetWindowPos(topWindow, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    }

private:
    LONG_PTR savedStyle = 0;
    LONG_PTR savedExStyle = 0;
    WINDOWPLACEMENT savedPlacement{};
};

static_assert(sizeof(WINDOWPLACEMENT) == 44);
static_assert(sizeof(MONITORINFO) == 40);

struct LockService {
    WindowsQulfOynasi oyna;
    std::unique_ptr<QulfXizmati> xizmat;
};

LockService& lockService() {
    static LockService s;
    return s;
}

}  // namespace

TugmaHodisasi tugmaHodisasi(DWORD vk, DWORD bayroqlar, bool ctrl) noexcept {
    TugmaHodisasi h;
    switch (vk) {
        case VK_TAB: h.tugma = Tugma::tab; break;
        case VK_F4: h.tugma = Tugma::f4; break;
        case VK_ESCAPE: h.tugma = Tugma::escape; break;
        case VK_LWIN: h.tugma = Tugma::superChap; break;
        case VK_RWIN: h.tugma = Tugma::superOng; break;
        case VK_APPS: h.tugma = Tugma::menyu; break;
        default: h.tugma = Tugma::boshqa; break;
    }
    h.alt = (bayroqlar & LLKHF_ALTDOWN) != 0;
    h.ctrl = ctrl;
    return h;
}

LRESULT CALLBACK lockKeyboardProc(int kod, WPARAM turi, LPARAM yozuv) {
    LockService& s = lockService();
    if (kod == HC_ACTION && s.xizmat && s.xizmat->qulflanganmi()) {
        const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(yozuv);
        const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
        if (s.xizmat->tugma(tugmaHodisasi(k->vkCode, k->flags, ctrl)) == TugmaQarori::yut) return 1;
    }
    return CallNextHookEx(s.oyna.keyboardHook, kod, turi, yozuv);
}

void attachLockService(HWND oyna, kanal::Uch& hostUchi) {
    LockService& s = lockService();
    s.xizmat.reset();
    s.oyna.topWindow = oyna;
    s.oyna.sessionWatch = oyna != nullptr && WTSRegisterSessionNotification(oyna, NOTIFY_FOR_THIS_SESSION);
    s.xizmat = std::make_unique<QulfXizmati>(hostUchi, oyna ? &s.oyna : nullptr);
}

bool lockWindowFilter(UINT xabar, WPARAM wParam) {
    LockService& s = lockService();
    if (!s.xizmat || !s.xizmat->qulflanganmi()) return false;
    switch (xabar) {
        case WM_CLOSE:
            return true;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_SIZE: case SC_MOVE: case SC_MINIMIZE: case SC_MAXIMIZE: case SC_CLOSE:
                case SC_KEYMENU: case SC_RESTORE: case SC_TASKLIST: case SC_SCREENSAVE:
                    return true;
                default:
                    return false;
            }
        case WM_ACTIVATEAPP:
            if (wParam == 0) s.xizmat->fokusYoqotildi();
            return false;
        case WM_DISPLAYCHANGE:
            s.xizmat->ekranOzgardi();
            return false;
        case WM_WTSSESSION_CHANGE:
            if (wParam == WTS_CONSOLE_DISCONNECT || wParam == WTS_REMOTE_DISCONNECT ||
                wParam == WTS_SESSION_LOCK)
                s.xizmat->sessiyaQulflandi();
            return false;
        default:
            return false;
    }
}

void detachLockService() {
    LockService& s = lockService();
    s.oyna.tugmalarniQoy();
    if (s.oyna.sessionWatch && s.oyna.topWindow != nullptr) {
        WTSUnRegisterSessionNotification(s.oyna.topWindow);
        s.oyna.sessionWatch = false;
    }
    s.xizmat.reset();  // not locked any more, channel closed, the window left as it is
    s.oyna.topWindow = nullptr;
}

QulfXizmati* lockServiceCore() { return lockService().xizmat.get(); }

}  // namespace zumrak::host
