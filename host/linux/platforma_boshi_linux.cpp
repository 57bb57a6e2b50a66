#include "host/platforma_boshi.h"

namespace zumrak::host {

// Nothing of its own: a terminal is inherited as it is, and arguments arrive as UTF-8.
std::unique_ptr<PlatformaBoshi> platformaBoshi() { return std::make_unique<PlatformaBoshi>(); }

}  // namespace zumrak::host
