#pragma once

// A plain Win32 window with the lock attached, as the host window has it, for the lock's tests
// (sinov_qulf_windows.cpp, sinov_siyosat_windows.cpp).

#include "sinov.h"
#include "sinov_yordam.h"

#include "host/windows/qulf_windows.h"

#include <windows.h>

#include <functional>

namespace sinov {

using namespace zumrak::host;

inline LRESULT CALLBACK oynaProtsedurasi(HWND h, UINT x, WPARAM w, LPARAM l) {
    if (lockWindowFilter(x, w)) return 0;  // first, as the host window does
    return DefWindowProcW(h, x, w, l);
}

inline HWND oynaOch() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = oynaProtsedurasi;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZumrakSinovOynasi";
    RegisterClassExW(&wc);
    HWND h = CreateWindowExW(0, wc.lpszClassName, L"Zumrak Exam", WS_OVERLAPPEDWINDOW, 50, 60, 400,
                             300, nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(h, SW_SHOWNORMAL);
    aylan(200);
    return h;
}

struct OynaHolati {
    LONG_PTR uslub, kengUslub;
    WINDOWPLACEMENT joy;
};
inline OynaHolati oynaHolati(HWND h) {
    OynaHolati o{GetWindowLongPtrW(h, GWL_STYLE), GetWindowLongPtrW(h, GWL_EXSTYLE), {}};
    o.joy.length = sizeof o.joy;
    GetWindowPlacement(h, &o.joy);
    return o;
}
inline bool tengJoy(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A lock attached to a fresh window, detached and the window destroyed at the end.
struct QulfSahnasi {
    Ilova ilova{"uz.zumrak/exam/qulf"};
    HWND oyna = oynaOch();
    // While the lock waits inside a window message, the application's work runs as in the host.
    QulfSahnasi() {
        attachLockService(oyna, ilova.m.host(), [](int ms, const std::function<bool()>& tayyor) {
            aylan(ms, tayyor);
        });
    }
    ~QulfSahnasi() {
        detachLockService();
        if (IsWindow(oyna)) DestroyWindow(oyna);
        aylan(50);
    }
    bool yoq(const Qiymat& a) {
        kanal::Konvert k = ilova.chaqir("yoq", a);
        TEKSHIR(k.okmi());
        return k.natija.mantiqiyYoki(false);
    }
    std::size_t chiqishlar(const char* sabab) {
        std::size_t n = 0;
        for (const auto& h : ilova.hodisalar)
            if (h.usul == "chiqildi" && h.argumentlar["sabab"].matnYoki("") == sabab) ++n;
        return n;
    }
};

}  // namespace sinov
