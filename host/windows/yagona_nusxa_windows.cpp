#include "host/yagona_nusxa.h"

#include <windows.h>

namespace zumrak::host {

namespace {

class Mutex final : public YagonaNusxa {
public:
    explicit Mutex(HANDLE h) : _h(h) {}
    ~Mutex() override { CloseHandle(_h); }

private:
    HANDLE _h;
};

}  // namespace

std::unique_ptr<YagonaNusxa> yagonaNusxaniEgalla() {
    HANDLE h = CreateMutexW(nullptr, TRUE, L"Local\\ZumrakExamYagona");
    if (h != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(h);
        return nullptr;
    }
    if (h == nullptr) return std::make_unique<YagonaNusxa>();
    return std::make_unique<Mutex>(h);
}

}  // namespace zumrak::host
