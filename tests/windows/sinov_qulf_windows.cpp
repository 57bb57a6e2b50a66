// The Windows lock through its channel on a plain Win32 window, as the host drives it: the
// window's look, keys, exits, covers on other monitors, the window in front and the end of the
// session. Part of the Win32 test program (sinov_windows.cpp).

#include "qulf_sahnasi.h"
#include "sinov.h"
#include "sinov_yordam.h"

#include "host/windows/qulf_windows.h"
#include "host/xizmat/qulf_xizmati.h"
#include "kanal/messenger.h"
#include "kanal/usul_kanali.h"

#include <windows.h>
#include <wtsapi32.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace zumrak::host;
using namespace sinov;

namespace {

SINOV(qulf_holati_qulfdan_oldin) {
    QulfSahnasi s;
    kanal::Konvert k = s.ilova.chaqir("holat");
    TEKSHIR(k.okmi());
    TENG(k.natija["qulf"].mantiqiyYoki(true), false);
    TENG(k.natija["hook"].mantiqiyYoki(true), false);
    TEKSHIR(k.natija["sessiya"].mantiqiymi());
    std::printf("  (Wine: sessiya = %d)\n", k.natija["sessiya"].mantiqiyYoki(false) ? 1 : 0);
    TENG(s.ilova.chaqir("boshqa").turi, kanal::KonvertTuri::amalgaOshirilmagan);
    // Unlocking what was never locked answers true and changes nothing.
    const OynaHolati oldin = oynaHolati(s.oyna);
    TENG(s.yoq(Qiymat::map({{"qulf", false}})), true);
    TENG(oynaHolati(s.oyna).uslub, oldin.uslub);
}

SINOV(ikki_marta_qulf_keyin_ochish_oynani_tiklaydi) {
    QulfSahnasi s;
    const OynaHolati oldin = oynaHolati(s.oyna);
    TENG(s.yoq(Qiymat::map({{"qulf", true}})), true);
    TENG(s.yoq(Qiymat::map({{"qulf", true}})), true);
    const OynaHolati qulfda = oynaHolati(s.oyna);
    TENG(qulfda.uslub & WS_CAPTION, 0);
    TENG(qulfda.uslub & WS_THICKFRAME, 0);
    TEKSHIR((qulfda.uslub & WS_POPUP) != 0);
    TEKSHIR((qulfda.kengUslub & WS_EX_TOPMOST) != 0);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(s.oyna, MONITOR_DEFAULTTOPRIMARY), &mi);
    RECT r{};
    GetWindowRect(s.oyna, &r);
    TEKSHIR(tengJoy(r, mi.rcMonitor));
    kanal::Konvert h = s.ilova.chaqir("holat");
    TENG(h.natija["qulf"].mantiqiyYoki(false), true);
    TENG(h.natija["hook"].mantiqiyYoki(false), true);

    TENG(s.yoq(Qiymat::map({{"qulf", false}})), true);
    const OynaHolati keyin = oynaHolati(s.oyna);
    TENG(keyin.uslub, oldin.uslub);
    TENG(keyin.kengUslub & WS_EX_TOPMOST, 0);
    TEKSHIR(tengJoy(keyin.joy.rcNormalPosition, oldin.joy.rcNormalPosition));
    TENG(keyin.joy.showCmd, oldin.joy.showCmd);
    GetWindowRect(s.oyna, &r);
    TENG(r.left, 50);
    TENG(r.right - r.left, 400);
    TENG(s.ilova.chaqir("holat").natija["hook"].mantiqiyYoki(true), false);
}

SINOV(faqat_rost_qulf_yoqadi) {
    QulfSahnasi s;
    const std::pair<const char*, Qiymat> hollar[] = {
        {"qulf 1", Qiymat::map({{"qulf", 1}})},
        {"bo'sh lug'at", Qiymat::map({})},
        {"argumentsiz", Qiymat()},
        {"qulf false", Qiymat::map({{"qulf", false}})},
        {"matn", Qiymat::map({{"qulf", "true"}})},
    };
    for (const auto& [nom, a] : hollar) {
        sinov::holat().joriy = std::string("faqat_rost_qulf_yoqadi: ") + nom;
        TENG(s.yoq(Qiymat::map({{"qulf", true}})), true);
        TENG(s.yoq(a), true);
        TENG(s.ilova.chaqir("holat").natija["qulf"].mantiqiyYoki(true), false);
        TENG(GetWindowLongPtrW(s.oyna, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    }
}

// The lock's hook is installed after this one, so it is called first: a key this one sees was
// passed on by the lock.
std::vector<DWORD> korilganTugmalar;
LRESULT CALLBACK guvohProtsedurasi(int kod, WPARAM w, LPARAM l) {
    if (kod == HC_ACTION && w == WM_KEYDOWN)
        korilganTugmalar.push_back(reinterpret_cast<KBDLLHOOKSTRUCT*>(l)->vkCode);
    return CallNextHookEx(nullptr, kod, w, l);
}

void bos(std::vector<std::pair<WORD, bool>> tugmalar) {
    std::atomic<bool> tamom = false;
    std::thread t([tugmalar, &tamom] {
        for (const auto& [vk, bosildi] : tugmalar) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = vk;
            i.ki.dwFlags = bosildi ? 0 : KEYEVENTF_KEYUP;
            SendInput(1, &i, sizeof i);
            Sleep(20);
        }
        tamom = true;
    });
    while (!tamom) aylan(10);
    t.join();
    aylan(100);
}
bool korildi(DWORD vk) {
    for (DWORD k : korilganTugmalar)
        if (k == vk) return true;
    return false;
}

SINOV(qulfda_tugmalar) {
    QulfSahnasi s;
    HHOOK guvoh = SetWindowsHookExW(WH_KEYBOARD_LL, guvohProtsedurasi, GetModuleHandleW(nullptr), 0);
    TEKSHIR(guvoh != nullptr);
    TENG(s.yoq(Qiymat::map({{"qulf", true}})), true);
    korilganTugmalar.clear();
    bos({{VK_LWIN, true}, {VK_LWIN, false}, {VK_RWIN, true}, {VK_RWIN, false},
         {VK_APPS, true}, {VK_APPS, false}, {VK_TAB, true}, {VK_TAB, false},
         {VK_F4, true}, {VK_F4, false}, {VK_ESCAPE, true}, {VK_ESCAPE, false}});
    TEKSHIR(!korildi(VK_LWIN));
    TEKSHIR(!korildi(VK_RWIN));
    TEKSHIR(!korildi(VK_APPS));
    TEKSHIR(korildi(VK_TAB));
    TEKSHIR(korildi(VK_F4));
    TEKSHIR(korildi(VK_ESCAPE));
    // Ctrl+Esc: Ctrl is read from the key state, which Wine keeps for injected keys.
    korilganTugmalar.clear();
    bos({{VK_CONTROL, true}, {VK_ESCAPE, true}, {VK_ESCAPE, false}, {VK_CONTROL, false}});
    TEKSHIR(korildi(VK_CONTROL));
    TEKSHIR(!korildi(VK_ESCAPE));

    // Alt comes from the event's LLKHF_ALTDOWN flag, which Wine never sets on injected keys:
    // the hook procedure is called directly with the record Windows gives for Alt+Tab.
    auto qaror = [](DWORD vk, DWORD bayroq) {
        KBDLLHOOKSTRUCT k{};
        k.vkCode = vk;
        k.flags = bayroq;
        return lockKeyboardProc(HC_ACTION, WM_SYSKEYDOWN, reinterpret_cast<LPARAM>(&k));
    };
    TENG(qaror(VK_TAB, LLKHF_ALTDOWN), 1);
    TENG(qaror(VK_F4, LLKHF_ALTDOWN), 1);
    TENG(qaror(VK_ESCAPE, LLKHF_ALTDOWN), 1);
    TENG(qaror('A', LLKHF_ALTDOWN), 0);
    TENG(qaror(VK_TAB, 0), 0);

    TENG(s.yoq(Qiymat::map({{"qulf", false}})), true);
    TENG(qaror(VK_TAB, LLKHF_ALTDOWN), 0);
    korilganTugmalar.clear();
    bos({{VK_APPS, true}, {VK_APPS, false}});
    TEKSHIR(korildi(VK_APPS));
    UnhookWindowsHookEx(guvoh);
}

// Records the keys a hook on a thread of its own sees; installed before the lock, so it sees
// only what the lock passed on.
class GuvohIpi {
public:
    GuvohIpi() {
        _ip = std::thread([this] {
            MSG m;
            PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
            _id = GetCurrentThreadId();
            HHOOK h = SetWindowsHookExW(WH_KEYBOARD_LL, protsedura, GetModuleHandleW(nullptr), 0);
            _tayyor = true;
            while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
            if (h) UnhookWindowsHookEx(h);
        });
        while (!_tayyor) Sleep(1);
    }
    ~GuvohIpi() {
        PostThreadMessageW(_id, WM_QUIT, 0, 0);
        _ip.join();
    }
    static bool korildi(DWORD vk) {
        std::lock_guard l(_m);
        for (DWORD k : _tugmalar)
            if (k == vk) return true;
        return false;
    }
    static void tozala() {
        std::lock_guard l(_m);
        _tugmalar.clear();
    }

private:
    static LRESULT CALLBACK protsedura(int kod, WPARAM w, LPARAM l) {
        if (kod == HC_ACTION && w == WM_KEYDOWN) {
            std::lock_guard q(_m);
            _tugmalar.push_back(reinterpret_cast<KBDLLHOOKSTRUCT*>(l)->vkCode);
        }
        return CallNextHookEx(nullptr, kod, w, l);
    }
    static inline std::mutex _m;
    static inline std::vector<DWORD> _tugmalar;
    std::thread _ip;
    std::atomic<DWORD> _id{0};
    std::atomic<bool> _tayyor{false};
};

// Hazard: a hook on the UI thread is answered only when that thread pumps; while it is busy
// (building the recognizer, opening MCI, painting) keys got through, and Windows drops such a
// hook for good.
SINOV(hook_ui_ipi_band_bolsa_ham_ushlaydi) {
    GuvohIpi guvoh;
    QulfSahnasi s;
    TENG(s.yoq(Qiymat::map({{"qulf", true}})), true);
    TEKSHIR(lockHookThreadId() != 0);
    TEKSHIR(lockHookThreadId() != GetCurrentThreadId());
    GuvohIpi::tozala();
    ULONGLONG eng = 0;
    // This (UI) thread does not pump while the keys go in.
    std::thread yuboruvchi([&eng] {
        for (auto [vk, bosildi] : {std::pair<WORD, bool>{VK_LWIN, true}, {VK_LWIN, false},
                                   {VK_F4, true}, {VK_F4, false}}) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = vk;
            i.ki.dwFlags = bosildi ? 0 : KEYEVENTF_KEYUP;
            const ULONGLONG oldin = GetTickCount64();
            SendInput(1, &i, sizeof i);
            eng = std::max(eng, GetTickCount64() - oldin);
        }
    });
    yuboruvchi.join();
    Sleep(200);
    TEKSHIR(!GuvohIpi::korildi(VK_LWIN));
    TEKSHIR(GuvohIpi::korildi(VK_F4));
    std::printf("  (hook javobi: eng uzun SendInput %llu ms)\n", eng);
    TEKSHIR(eng < 500);
    TENG(s.yoq(Qiymat::map({{"qulf", false}})), true);
    TENG(lockHookThreadId(), 0ul);
}

SINOV(holat_hook_ipi_tirikligini_aytadi) {
    QulfSahnasi s;
    TENG(s.yoq(Qiymat::map({{"qulf", true}})), true);
    TENG(s.ilova.chaqir("holat").natija["hook"].mantiqiyYoki(false), true);
    // The hook's thread ends, as a hook that is gone: "holat" must say so, the lock stays.
    PostThreadMessageW(lockHookThreadId(), WM_QUIT, 0, 0);
    TEKSHIR(aylan(2000, [] { return lockHookThreadId() == 0; }));
    kanal::Konvert h = s.ilova.chaqir("holat");
    TENG(h.natija["hook"].mantiqiyYoki(true), false);
    TENG(h.natija["qulf"].mantiqiyYoki(false), true);
    TENG(s.yoq(Qiymat::map({{"qulf", true}})), true);  // the next lock installs it again
    TENG(s.ilova.chaqir("holat").natija["hook"].mantiqiyYoki(false), true);
    s.yoq(Qiymat::map({{"qulf", false}}));
}

SINOV(tugma_tarjimasi) {
    const struct {
        DWORD vk, bayroq;
        bool ctrl;
        Tugma tugma;
        bool alt;
    } hollar[] = {
        {VK_TAB, LLKHF_ALTDOWN, false, Tugma::tab, true}, {VK_F4, 0, false, Tugma::f4, false},
        {VK_ESCAPE, 0, true, Tugma::escape, false},       {VK_LWIN, 0, false, Tugma::superChap, false},
        {VK_RWIN, 0, false, Tugma::superOng, false},      {VK_APPS, 0, false, Tugma::menyu, false},
        {'Q', LLKHF_ALTDOWN, false, Tugma::boshqa, true},
    };
    for (const auto& h : hollar) {
        const TugmaHodisasi t = tugmaHodisasi(h.vk, h.bayroq, h.ctrl);
        TEKSHIR(t.tugma == h.tugma);
        TENG(t.alt, h.alt);
        TENG(t.ctrl, h.ctrl);
    }
}

SINOV(bir_qulfga_bir_chiqish) {
    QulfSahnasi s;
    SendMessageW(s.oyna, WM_ACTIVATEAPP, 0, 0);  // unlocked: nothing
    aylan(50);
    TENG(s.ilova.hodisalar.size(), 0u);
    s.yoq(Qiymat::map({{"qulf", true}}));
    SendMessageW(s.oyna, WM_ACTIVATEAPP, 1, 0);  // our own activation: nothing
    SendMessageW(s.oyna, WM_ACTIVATEAPP, 0, 0);
    SendMessageW(s.oyna, WM_ACTIVATEAPP, 0, 0);
    SendMessageW(s.oyna, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
    aylan(100);
    TENG(s.chiqishlar("fokus"), 1u);
    TENG(s.ilova.hodisalar.size(), 1u);
    s.yoq(Qiymat::map({{"qulf", true}}));
    SendMessageW(s.oyna, WM_WTSSESSION_CHANGE, 5 /* WTS_SESSION_LOGON */, 0);
    SendMessageW(s.oyna, WM_WTSSESSION_CHANGE, WTS_REMOTE_DISCONNECT, 0);
    SendMessageW(s.oyna, WM_ACTIVATEAPP, 0, 0);
    aylan(100);
    TENG(s.chiqishlar("sessiya"), 1u);
    TENG(s.ilova.hodisalar.size(), 2u);
    s.yoq(Qiymat::map({{"qulf", false}}));
    SendMessageW(s.oyna, WM_ACTIVATEAPP, 0, 0);
    aylan(50);
    TENG(s.ilova.hodisalar.size(), 2u);
}

SINOV(yopish_va_tizim_buyruqlari_faqat_qulfda_yutiladi) {
    QulfSahnasi s;
    s.yoq(Qiymat::map({{"qulf", true}}));
    for (WPARAM buyruq : {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_KEYMENU, SC_TASKLIST,
                          SC_SCREENSAVE, SC_MOVE, SC_SIZE})
        TENG(SendMessageW(s.oyna, WM_SYSCOMMAND, buyruq | 0x2, 0), 0);
    TEKSHIR(!IsIconic(s.oyna));
    TEKSHIR(!IsZoomed(s.oyna));
    SendMessageW(s.oyna, WM_SYSCOMMAND, SC_CLOSE, 0);
    SendMessageW(s.oyna, WM_CLOSE, 0, 0);
    aylan(50);
    TEKSHIR(IsWindow(s.oyna));
    s.yoq(Qiymat::map({{"qulf", false}}));
    SendMessageW(s.oyna, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    aylan(100);
    TEKSHIR(IsIconic(s.oyna));
    SendMessageW(s.oyna, WM_CLOSE, 0, 0);
    aylan(50);
    TEKSHIR(!IsWindow(s.oyna));
}

// ---- covers on the other monitors ----------------------------------------------------------

RECT oynaMonitori(HWND h) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTOPRIMARY), &mi);
    return mi.rcMonitor;
}
RECT virtualEkran() {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}
RECT kursorChegarasi() {
    RECT r{};
    GetClipCursor(&r);
    return r;
}

// Wine has one monitor: the lock is shown more, the real one and others beside it.
SINOV(qoplamalar_boshqa_monitorlarda_kursor_examnikida) {
    QulfSahnasi s;
    const RECT asosiy = oynaMonitori(s.oyna);
    const RECT ong{asosiy.right, asosiy.top, asosiy.right + 800, asosiy.top + 600};
    std::vector<RECT> monitorlar{asosiy, ong};
    lockMonitorSource([&monitorlar] { return monitorlar; });

    TENG(s.yoq(Qiymat::map({{"qulf", true}})), true);
    const std::vector<HWND> q = lockCoverWindows();
    TENG(q.size(), 1u);
    if (q.size() == 1) {
        RECT r{};
        GetWindowRect(q[0], &r);
        TEKSHIR(tengJoy(r, ong));
        const LONG_PTR kx = GetWindowLongPtrW(q[0], GWL_EXSTYLE);
        TEKSHIR((kx & WS_EX_TOPMOST) != 0);
        TEKSHIR((kx & WS_EX_NOACTIVATE) != 0);
        TEKSHIR((kx & WS_EX_TOOLWINDOW) != 0);  // not in the taskbar or Alt+Tab
        TEKSHIR(IsWindowVisible(q[0]));
        // A click on a cover does not take the exam's place.
        TENG(SendMessageW(q[0], WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(s.oyna), 0),
             static_cast<LRESULT>(MA_NOACTIVATE));
        SendMessageW(q[0], WM_CLOSE, 0, 0);
        TEKSHIR(IsWindow(q[0]));
    }
    TEKSHIR(GetForegroundWindow() == s.oyna);
    TEKSHIR(tengJoy(kursorChegarasi(), asosiy));

    // A monitor plugged in during the exam is covered too.
    monitorlar.push_back({asosiy.left - 1024, asosiy.top, asosiy.left, asosiy.top + 768});
    SendMessageW(s.oyna, WM_DISPLAYCHANGE, 32, 0);
    const std::vector<HWND> q2 = lockCoverWindows();
    TENG(q2.size(), 2u);
    if (q2.size() == 2) {
        RECT r{};
        GetWindowRect(q2[1], &r);
        TEKSHIR(tengJoy(r, monitorlar[2]));
    }

    TENG(s.yoq(Qiymat::map({{"qulf", false}})), true);
    TEKSHIR(lockCoverWindows().empty());
    for (HWND h : q2) TEKSHIR(!IsWindow(h));
    TEKSHIR(tengJoy(kursorChegarasi(), virtualEkran()));

    // One monitor: nothing to cover, the cursor is not held.
    monitorlar = {asosiy};
    s.yoq(Qiymat::map({{"qulf", true}}));
    TEKSHIR(lockCoverWindows().empty());
    TEKSHIR(tengJoy(kursorChegarasi(), virtualEkran()));
    s.yoq(Qiymat::map({{"qulf", false}}));
    lockMonitorSource(nullptr);
}

// ---- the window in front ----------------------------------------------------------------------

// Wine hands the foreground to anyone who asks, so a window kept from it is shown through the
// lock's seam: the window it takes for the foreground one.
SINOV(oldinga_chiqmagan_qulf_fokus_deb_aytiladi) {
    QulfSahnasi s;
    s.yoq(Qiymat::map({{"qulf", true}}));  // in front at once: nothing
    aylan(fokusChegarasiMs + 300);
    TENG(s.ilova.hodisalar.size(), 0u);
    s.yoq(Qiymat::map({{"qulf", false}}));

    HWND boshqa = oynaOch();
    lockForegroundSource([boshqa] { return boshqa; });
    const ULONGLONG oldin = GetTickCount64();
    s.yoq(Qiymat::map({{"qulf", true}}));
    aylan(fokusChegarasiMs - 300);
    TENG(s.ilova.hodisalar.size(), 0u);  // not before the bound
    TEKSHIR(aylan(1500, [&s] { return s.chiqishlar("fokus") == 1; }));
    std::printf("  (fokus: %llu ms)\n", GetTickCount64() - oldin);
    // Released before the bound: no report for a lock that is gone.
    s.yoq(Qiymat::map({{"qulf", false}}));
    s.yoq(Qiymat::map({{"qulf", true}}));
    s.yoq(Qiymat::map({{"qulf", false}}));
    aylan(fokusChegarasiMs + 300);
    TENG(s.ilova.hodisalar.size(), 1u);
    lockForegroundSource(nullptr);
    DestroyWindow(boshqa);
}

// ---- the end of the session -----------------------------------------------------------------

// Wine has no ShutdownBlockReasonQuery (its stub ends the process), so the reason is read back
// only on Windows.
bool wineda() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }
std::optional<std::wstring> toxtatishSababi(HWND h) {
    if (wineda()) return std::nullopt;
    wchar_t sabab[256]{};
    DWORD n = 256;
    if (!ShutdownBlockReasonQuery(h, sabab, &n)) return std::wstring();
    return std::wstring(sabab);
}

SINOV(qulfda_sessiya_tugashi_rad_etiladi) {
    QulfSahnasi s;
    TENG(SendMessageW(s.oyna, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 1);  // unlocked: may end
    s.yoq(Qiymat::map({{"qulf", true}}));
    TENG(SendMessageW(s.oyna, WM_QUERYENDSESSION, 0, 0), 0);
    TENG(SendMessageW(s.oyna, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 0);
    if (const auto sabab = toxtatishSababi(s.oyna))
        TEKSHIR(*sabab == lockShutdownReason);
    else
        std::printf("  (Wine: ShutdownBlockReasonQuery yo'q, sabab matni tekshirilmadi)\n");
    TENG(s.ilova.hodisalar.size(), 0u);  // a refused end is no exit
    s.yoq(Qiymat::map({{"qulf", false}}));
    TENG(SendMessageW(s.oyna, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 1);
    if (const auto sabab = toxtatishSababi(s.oyna)) TEKSHIR(sabab->empty());
}

// Hazard: once WM_ENDSESSION returns Windows may end the process, so the report must have been
// taken in by then.
SINOV(sessiya_tugasa_qaytishdan_oldin_aytiladi) {
    QulfSahnasi s;
    s.yoq(Qiymat::map({{"qulf", true}}));
    SendMessageW(s.oyna, WM_ENDSESSION, FALSE, 0);  // called off: nothing
    aylan(50);
    TENG(s.ilova.hodisalar.size(), 0u);

    ULONGLONG oldin = GetTickCount64();
    SendMessageW(s.oyna, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    ULONGLONG otdi = GetTickCount64() - oldin;
    // Nothing is run after the message: the application must have it already.
    TENG(s.chiqishlar("sessiya"), 1u);
    TEKSHIR(otdi < 1000);
    std::printf("  (WM_ENDSESSION: %llu ms)\n", otdi);

    // An application that never answers: the session's end waits its bound, then lets go.
    s.ilova.javobsiz = true;
    s.yoq(Qiymat::map({{"qulf", true}}));
    oldin = GetTickCount64();
    SendMessageW(s.oyna, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    otdi = GetTickCount64() - oldin;
    TENG(s.chiqishlar("sessiya"), 2u);
    TEKSHIR(otdi + 50 >= static_cast<ULONGLONG>(lockSessionEndWaitMs));
    TEKSHIR(otdi < static_cast<ULONGLONG>(lockSessionEndWaitMs) + 1500);
    s.ilova.javobsiz = false;
    s.yoq(Qiymat::map({{"qulf", false}}));
}

}  // namespace
