#pragma once

#include "kanal/qiymat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zumrak::host {

// Reading a call's arguments the way every native service does: a wrong kind is the same as a
// missing value, never an error.

// A 32- or 64-bit integer under the key; anything else gives `standart`.
std::int64_t butunArg(const kanal::Qiymat& argumentlar, std::string_view kalit,
                      std::int64_t standart = -1);
// Only a real counts: an integer `2` is not read as 2.0.
double haqiqiyArg(const kanal::Qiymat& argumentlar, std::string_view kalit, double standart);
// Missing or not a text gives an empty text.
std::string matnArg(const kanal::Qiymat& argumentlar, std::string_view kalit);

// The text as it can cross a channel: every byte that breaks UTF-8 becomes U+FFFD.
std::string togriUtf8(std::string matn);

// A status code as the diagnostics write it: "0x" and eight upper-case hex digits.
std::string hexKod(std::uint32_t kod);

// The speech engines' rate (−10 … 10 around 0) for a speed factor: (tezlik − 1) × 10 truncated
// toward zero. Nothing for a factor that is not a number or gives a rate outside the range.
std::optional<int> tezlikDarajasi(double tezlik) noexcept;

// The reply map every "ok"-shaped answer starts from: "ok", then "xato" only when not empty.
kanal::Lugat okJavobi(bool ok, const std::string& xato);

}  // namespace zumrak::host
