#pragma once

#include <cstdint>
#include <vector>

namespace zumrak::kanal {

// What crosses a channel: bytes only.
using Baytlar = std::vector<std::uint8_t>;

}  // namespace zumrak::kanal
