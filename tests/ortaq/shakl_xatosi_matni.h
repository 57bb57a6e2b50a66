#pragma once

#include "app/core/shakl_xatosi.h"

#include <functional>
#include <string>

namespace zumrak::sinov {

// The message of the format error `f` throws, or "(xatosiz)" when it throws none: reader tests
// compare it with the exact text the station shows.
inline std::string xatosi(const std::function<void()>& f) {
    try {
        f();
    } catch (const ShaklXatosi& e) {
        return e.xabar.toStdString();
    }
    return "(xatosiz)";
}

}  // namespace zumrak::sinov
