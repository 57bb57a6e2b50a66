#include "host/windows/qulf_windows.h"

#include "host/windows/siyosat_windows.h"
#include "kanal/messenger.h"

#include <wtsapi32.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace zumrak::host {

namespace {

// The hook's handle and whether its decisions apply; read by the hook procedure on the hook's
// thread, written on the UI thread.
std::atomic<HHOOK> hookHandle{nullptr};
std::atomic<bool> hookQulfda{false};

// The low-level keyboard hook on a thread of its own, with its own message loop. Windows calls a
// WH_KEYBOARD_LL hook on the thread that installed it and silently removes one that keeps it
// waiting past LowLevelHooksTimeout; the UI thread also builds the recognizer, opens MCI and
// paints, so the hook does not live there, unlike the rest of the host.
class HookIpi {
public:
    ~HookIpi() { toxtat(); }

    // Starts the thread and waits (briefly) for its SetWindowsHookExW; true when installed.
    bool boshla() {
        if (tirikmi()) return true;
        toxtat();  // a thread whose loop ended: reaped before a new one
        HANDLE tayyor = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (tayyor == nullptr) return false;
        _ishlayapti = true;
        _ip = std::thread([this, tayyor] { _ishla(tayyor); });
        WaitForSingleObject(tayyor, INFINITE);
        CloseHandle(tayyor);
        return tirikmi();
    }

    // Ends the loop; the thread removes its hook before it ends.
    void toxtat() {
        if (!_ip.joinable()) return;
        PostThreadMessageW(_ipId.load(), WM_QUIT, 0, 0);
        _ip.join();
    }

    // The hook is installed and the thread that answers for it is still running its loop.
    bool tirikmi() const { return _ishlayapti.load() && hookHandle.load() != nullptr; }
    DWORD ipId() const { return _ipId.load(); }

private:
    void _ishla(HANDLE tayyor) {
        MSG m;
        // The queue exists before the UI thread can post WM_QUIT to it.
        PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        _ipId = GetCurrentThreadId();
        HHOOK h = SetWindowsHookExW(WH_KEYBOARD_LL, lockKeyboardProc, GetModuleHandleW(nullptr), 0);
        hookHandle = h;
        SetEvent(tayyor);
        if (h != nullptr)
            while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
        if (h != nullptr) UnhookWindowsHookEx(h);
        hookHandle = nullptr;
        _ishlayapti = false;
    }

    std::thread _ip;
    std::atomic<DWORD> _ipId{0};
    std::atomic<bool> _ishlayapti{false};
};

Tortburchak tortburchak(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// A cover is clicked without being activated; only the lock removes it.
LRESULT CALLBACK qoplamaProtsedurasi(HWND h, UINT xabar, WPARAM w, LPARAM l) {
    switch (xabar) {
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_CLOSE: return 0;
        default: return DefWindowProcW(h, xabar, w, l);
    }
}

const wchar_t* qoplamaSinfi() {
    static const ATOM sinf = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = qoplamaProtsedurasi;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = L"ZumrakQulfQoplamasi";
        return RegisterClassExW(&wc);
    }();
    return sinf != 0 ? L"ZumrakQulfQoplamasi" : nullptr;
}

// A blank window over one monitor: topmost, never activated, not in the taskbar or Alt+Tab.
HWND qoplamaOch(const Tortburchak& j) {
    const wchar_t* sinf = qoplamaSinfi();
    if (sinf == nullptr) return nullptr;
    HWND h = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, sinf, L"",
                             WS_POPUP, j.x, j.y, j.kenglik, j.balandlik, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (h != nullptr) ShowWindow(h, SW_SHOWNOACTIVATE);
    return h;
}

BOOL CALLBACK monitorQosh(HMONITOR m, HDC, LPRECT, LPARAM royxat) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(m, &mi))
        reinterpret_cast<std::vector<Tortburchak>*>(royxat)->push_back(tortburchak(mi.rcMonitor));
    return TRUE;
}

void CALLBACK fokusTaymeri(HWND, UINT, UINT_PTR, DWORD);

// The window as the lock sees it: every change is a Win32 call on the host's top-level window.
class WindowsQulfOynasi final : public QulfOynasi {
public:
    HWND topWindow = nullptr;
    bool sessionWatch = false;
    HookIpi hook;
    std::function<std::vector<RECT>()> monitorManbai;  // tests' monitors
    std::function<HWND()> oldingiManbai;               // tests' foreground window
    std::vector<HWND> qoplamalar;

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
        oldinda = SetForegroundWindow(topWindow) != FALSE;
        hookQulfda = true;
        // Signing out, restarting or shutting down is refused while locked, with this reason.
        ShutdownBlockReasonCreate(topWindow, lockShutdownReason);
        if (!siyosatQoyilgan) {
            siyosatQoyilgan = true;
            ctrlAltDelniYop();
        }
    }

    void ekrangaMosla() override { fitToMonitor(); }

    // What only the lock's time on: the end-of-session block and the Ctrl+Alt+Del policies.
    void qulfniBushat() {
        ShutdownBlockReasonDestroy(topWindow);
        if (siyosatQoyilgan) {
            siyosatQoyilgan = false;
            ctrlAltDelniTikla();
        }
    }

    void tikla() override {
        qulfniBushat();
        hookQulfda = false;
        SetWindowLongPtrW(topWindow, GWL_STYLE, savedStyle);
        SetWindowLongPtrW(topWindow, GWL_EXSTYLE, savedExStyle & ~LONG_PTR{WS_EX_TOPMOST});
        SetWindowPos(topWindow, HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
        SetWindowPlacement(topWindow, &savedPlacement);
    }

    void tugmalarniUshla(std::function<void(bool)> natija) override { natija(hook.boshla()); }
    bool tugmalarUshlanganmi() const override { return hook.tirikmi(); }
    void tugmalarniQoy() override {
        // Every unlock and the detach come through here first.
        hookQulfda = false;
        hook.toxtat();
    }
    bool sessiyaKuzatiladimi() const override { return sessionWatch; }

    std::vector<Tortburchak> monitorlar() const override {
        std::vector<Tortburchak> r;
        if (monitorManbai) {
            for (const RECT& m : monitorManbai()) r.push_back(tortburchak(m));
        } else {
            EnumDisplayMonitors(nullptr, nullptr, monitorQosh, reinterpret_cast<LPARAM>(&r));
        }
        return r;
    }
    Tortburchak examMonitori() const override { return tortburchak(examRect); }

    void qoplamalarniQoy(const std::vector<Tortburchak>& joylar) override {
        while (qoplamalar.size() > joylar.size()) {
            DestroyWindow(qoplamalar.back());
            qoplamalar.pop_back();
        }
        for (std::size_t i = 0; i < joylar.size(); ++i) {
            const Tortburchak& j = joylar[i];
            if (i < qoplamalar.size()) {
                SetWindowPos(qoplamalar[i], HWND_TOPMOST, j.x, j.y, j.kenglik, j.balandlik,
                             SWP_NOACTIVATE | SWP_SHOWWINDOW);
            } else if (HWND h = qoplamaOch(j)) {
                qoplamalar.push_back(h);
            }
        }
        if (!joylar.empty())  // the exam above the covers, should one reach into its monitor
            SetWindowPos(topWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        kursorniQis(!joylar.empty());
    }

    // With covers, the cursor stays on the exam's monitor (Windows lets go of the clip when
    // another window becomes active, so it is set again when we are active again).
    void kursorniQis(bool qis) {
        if (qis) {
            ClipCursor(&examRect);
        } else if (kursorQisilgan) {
            ClipCursor(nullptr);
        }
        kursorQisilgan = qis;
    }

    HWND oldingiOyna() const { return oldingiManbai ? oldingiManbai() : GetForegroundWindow(); }

    void fokusniKut(int ms, std::function<void(bool)> natija) override {
        fokusKutishniQoy();
        if (oldinda && oldingiOyna() == topWindow) return natija(true);
        fokusJavobi = std::move(natija);
        fokusMuddati = GetTickCount64() + static_cast<ULONGLONG>(ms);
        fokusTaymer = SetTimer(nullptr, 0, 50, fokusTaymeri);
        if (fokusTaymer == 0) fokusniTekshir(true);  // no timer: answer now rather than never
    }
    void fokusKutishniQoy() override {
        if (fokusTaymer != 0) KillTimer(nullptr, fokusTaymer);
        fokusTaymer = 0;
        fokusJavobi = nullptr;
    }
    void fokusniTekshir(bool oxirgi = false) {
        // Another try each time: Windows may refuse the foreground only for a moment.
        oldinda = SetForegroundWindow(topWindow) != FALSE && oldingiOyna() == topWindow;
        if (!oldinda && !oxirgi && GetTickCount64() < fokusMuddati) return;
        auto javob = std::exchange(fokusJavobi, nullptr);
        fokusKutishniQoy();
        if (javob) javob(oldinda);
    }

    void fitToMonitor() {
        HMONITOR m = MonitorFromWindow(topWindow, MONITOR_DEFAULTTOPRIMARY);
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (!GetMonitorInfoW(m, &mi)) return;
        // The whole monitor, not the work area: the taskbar is covered too.
        const RECT& r = mi.rcMonitor;
        examRect = r;
        SetWindowPos(topWindow, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    }

    bool kursorQisilgan = false;
    bool siyosatQoyilgan = false;

private:
    RECT examRect{};
    bool oldinda = false;  // SetForegroundWindow's last answer, and the window really in front
    std::function<void(bool)> fokusJavobi;
    ULONGLONG fokusMuddati = 0;
    UINT_PTR fokusTaymer = 0;
    LONG_PTR savedStyle = 0;
    LONG_PTR savedExStyle = 0;
    WINDOWPLACEMENT savedPlacement{};
};

static_assert(sizeof(WINDOWPLACEMENT) == 44);
static_assert(sizeof(MONITORINFO) == 40);

struct LockService {
    WindowsQulfOynasi oyna;
    std::unique_ptr<QulfXizmati> xizmat;
    QulfPompasi pompa;
};

LockService& lockService() {
    static LockService s;
    return s;
}

void CALLBACK fokusTaymeri(HWND, UINT, UINT_PTR, DWORD) { lockService().oyna.fokusniTekshir(); }

void win32Pompa(int ms, const std::function<bool()>& tayyor) {
    const ULONGLONG oxiri = GetTickCount64() + static_cast<ULONGLONG>(ms);
    while (!tayyor() && GetTickCount64() < oxiri) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        if (!tayyor()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// The session ends whatever we answer: the report is sent and the application given the time to
// journal it before this message returns, after which Windows may end the process at any moment.
void sessiyaTugaydi(LockService& s) {
    auto qabul = std::make_shared<bool>(false);
    s.xizmat->sessiyaTugayapti([qabul] { *qabul = true; });
    if (!*qabul) s.pompa(lockSessionEndWaitMs, [qabul] { return *qabul; });
    // The next sign-in must find the Ctrl+Alt+Del screen as it was.
    s.oyna.qulfniBushat();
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
    // On the hook's thread: only atomics and the pure decision, nothing of the service.
    if (kod == HC_ACTION && hookQulfda.load()) {
        const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(yozuv);
        const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
        if (tugmaQarori(true, tugmaHodisasi(k->vkCode, k->flags, ctrl)) == TugmaQarori::yut)
            return 1;
    }
    return CallNextHookEx(hookHandle.load(), kod, turi, yozuv);
}

void attachLockService(HWND oyna, kanal::Uch& hostUchi, QulfPompasi pompa) {
    LockService& s = lockService();
    s.xizmat.reset();
    s.pompa = pompa ? std::move(pompa) : QulfPompasi(win32Pompa);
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
            if (wParam == 0)
                s.xizmat->fokusYoqotildi();
            else if (s.oyna.kursorQisilgan)
                s.oyna.kursorniQis(true);
            return false;
        case WM_QUERYENDSESSION:
            return true;  // 0: the session may not end now (the block reason says why)
        case WM_ENDSESSION:
            if (wParam != 0) sessiyaTugaydi(s);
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
    if (s.oyna.topWindow != nullptr) s.oyna.qulfniBushat();
    if (s.oyna.sessionWatch && s.oyna.topWindow != nullptr) {
        WTSUnRegisterSessionNotification(s.oyna.topWindow);
        s.oyna.sessionWatch = false;
    }
    s.xizmat.reset();  // not locked any more, channel closed, the window left as it is
    s.oyna.topWindow = nullptr;
}

QulfXizmati* lockServiceCore() { return lockService().xizmat.get(); }

DWORD lockHookThreadId() {
    const LockService& s = lockService();
    return s.oyna.hook.tirikmi() ? s.oyna.hook.ipId() : 0;
}

void lockMonitorSource(std::function<std::vector<RECT>()> manba) {
    lockService().oyna.monitorManbai = std::move(manba);
}

void lockForegroundSource(std::function<HWND()> manba) {
    lockService().oyna.oldingiManbai = std::move(manba);
}

std::vector<HWND> lockCoverWindows() { return lockService().oyna.qoplamalar; }

}  // namespace zumrak::host
