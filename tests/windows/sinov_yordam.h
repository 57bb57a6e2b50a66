#pragma once

// What the Win32 test program's parts share: the arguments it was given, the messenger's work
// queue and the loop that runs it with the window messages, the application's end of a channel,
// and this program started again as a child.

#include "sinov.h"

#include "kanal/messenger.h"
#include "kanal/usul_kanali.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sinov {

namespace kanal = zumrak::kanal;
using kanal::Qiymat;

inline std::vector<std::string> dasturArgumentlari;

// The messenger's executor: work waits here until the loop below runs it, as on the UI thread.
inline std::deque<std::function<void()>> navbat;

// Runs window messages and channel work until `tayyor` or the time is up.
inline bool aylan(int ms, const std::function<bool()>& tayyor = {}) {
    const ULONGLONG oxiri = GetTickCount64() + static_cast<ULONGLONG>(ms);
    for (;;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        while (!navbat.empty()) {
            auto ish = std::move(navbat.front());
            navbat.pop_front();
            ish();
        }
        if (tayyor && tayyor()) return true;
        if (GetTickCount64() >= oxiri) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// The application's end of one channel: calls and the events that came back. An event is
// answered as soon as it is taken in, unless `javobsiz` (an application that hangs).
struct Ilova {
    kanal::Messenger m{[](std::function<void()> ish) { navbat.push_back(std::move(ish)); }};
    std::vector<kanal::UsulChaqiruvi> hodisalar;
    bool javobsiz = false;
    std::vector<kanal::UsulJavobi> ushlangan;
    std::unique_ptr<kanal::UsulKanali> kanal;

    explicit Ilova(const char* nom) : kanal(std::make_unique<kanal::UsulKanali>(m.ilova(), nom)) {
        kanal->setMethodHandler([this](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi j) {
            hodisalar.push_back(c);
            if (javobsiz)
                ushlangan.push_back(std::move(j));
            else
                j.natija();
        });
    }
    kanal::Konvert chaqir(const char* usul, const Qiymat& a = {}) {
        std::optional<kanal::Konvert> j;
        kanal->chaqir(usul, a, [&j](kanal::Konvert k) { j = std::move(k); });
        if (!aylan(5000, [&j] { return j.has_value(); })) {
            sinov::xato(__FILE__, __LINE__, std::string("javob kelmadi: ") + usul);
            return {};
        }
        return *j;
    }
};

inline std::string xatoMatni(const kanal::Konvert& k) { return k.natija["xato"].matnYoki("<yo'q>"); }

// This program again, with the given arguments (already quoted as needed); null when it could
// not be started. The caller waits for it, ends it, and closes the handle.
inline HANDLE bolaniBoshla(const std::wstring& argumentlar) {
    wchar_t yol[MAX_PATH];
    GetModuleFileNameW(nullptr, yol, MAX_PATH);
    std::wstring buyruq = L"\"" + std::wstring(yol) + L"\" " + argumentlar;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, buyruq.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// The lock tests' child modes, run by `main` for the arguments they name.
int qulflaVaKut(const wchar_t* hodisaNomi);  // --qulfla-va-kut NAME: lock, signal NAME, wait
int qoldiqniTikla();                          // --qoldiqni-tikla: what the host's start does

}  // namespace sinov
