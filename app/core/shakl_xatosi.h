#pragma once

#include "app/core/aloqa_xatosi.h"

#include <QString>

#include <exception>
#include <stdexcept>

namespace zumrak {

// A server reply that does not have the shape its reader expects: a missing or mistyped key,
// an unknown enum value, a bad timestamp. `xabar` says which and what came instead.
class ShaklXatosi : public std::runtime_error {
public:
    explicit ShaklXatosi(QString xabar);

    QString xabar;
};

// The message of a reply that could not be read, as the clients report it.
AloqaXatosi shaklAloqaXatosi(const QString& sabab);

// Runs a reader of a reply. An AloqaXatosi passes through; any other failure becomes
// AloqaXatosi(server, "javob shakli noto'g'ri: " + its text), so callers see one error type.
template <class F>
auto javobShakli(F&& oqish) -> decltype(oqish()) {
    try {
        return oqish();
    } catch (const AloqaXatosi&) {
        throw;
    } catch (const ShaklXatosi& e) {
        throw shaklAloqaXatosi(e.xabar);
    } catch (const std::exception& e) {
        throw shaklAloqaXatosi(QString::fromUtf8(e.what()));
    }
}

}  // namespace zumrak
