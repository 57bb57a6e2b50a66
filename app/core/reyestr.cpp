/*
 * Holds the process-wide registry, runs the disposal actions when a registry is destroyed, and
 * removes listeners.
 */
#include "app/core/reyestr.h"

#include <cstdio>
#include <exception>

namespace zumrak {

namespace {
// A function-local static, empty until joriy or ornat fills it.
std::shared_ptr<Reyestr>& joriyReyestr() {
    static std::shared_ptr<Reyestr> r;
    return r;
}
}  // namespace

Reyestr::~Reyestr() {
    // Disposal runs newest first, and a failing action does not stop the others.
    for (auto it = _yoqotishlar.rbegin(); it != _yoqotishlar.rend(); ++it) {
        try {
            (*it)();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zumrak: yo'qotishda xato: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "zumrak: yo'qotishda noma'lum xato\n");
        }
    }
}

void Reyestr::kuzatmaslik(int raqam) {
    // A single counter numbers listeners across all entries, so every entry is searched; an
    // unknown number changes nothing.
    for (auto& [k, y] : _yozuvlar) y.tinglovchilar.erase(raqam);
}

Reyestr& Reyestr::joriy() {
    auto& r = joriyReyestr();
    if (!r) r = std::make_shared<Reyestr>();
    return *r;
}

// Installing null makes the next joriy build a fresh registry.
void Reyestr::ornat(std::shared_ptr<Reyestr> r) { joriyReyestr() = std::move(r); }

}  // namespace zumrak
