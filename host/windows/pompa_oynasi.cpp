#include "host/windows/pompa_oynasi.h"

namespace zumrak::host {

HWND pompaOynasiniYarat(const wchar_t* sinf, WNDPROC protsedura) {
    HINSTANCE modul = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = protsedura;
    wc.hInstance = modul;
    wc.lpszClassName = sinf;
    // Already registered by an earlier try is fine; the window creation decides.
    RegisterClassExW(&wc);
    return CreateWindowExW(0, sinf, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, modul, nullptr);
}

}  // namespace zumrak::host
