#include "host/windows/matn_windows.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace zumrak::host {

std::string toUtf8(const wchar_t* matn, int uzunlik) {
    if (matn == nullptr || uzunlik <= 0) return {};
    const int n = std::min(uzunlik, 0x7FFF);
    const int kerak =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, matn, n, nullptr, 0, nullptr, nullptr);
    if (kerak <= 0) return {};
    std::string s(static_cast<std::size_t>(kerak), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, matn, n, s.data(), kerak, nullptr,
                            nullptr) != kerak)
        return {};
    return s;
}

std::string toUtf8(std::wstring_view matn) {
    const auto n = std::min<std::size_t>(matn.size(), std::numeric_limits<int>::max());
    return toUtf8(matn.data(), static_cast<int>(n));
}

std::wstring utf16(std::string_view matn) {
    if (matn.empty() || matn.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int n = static_cast<int>(matn.size());
    const int kerak = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, matn.data(), n, nullptr, 0);
    if (kerak <= 0) return {};
    std::wstring s(static_cast<std::size_t>(kerak), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, matn.data(), n, s.data(), kerak) != kerak)
        return {};
    return s;
}

}  // namespace zumrak::host
