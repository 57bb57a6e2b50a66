#pragma once

#include <string>
#include <string_view>

namespace zumrak::host {

// UTF-16 from Windows to UTF-8 for the channels: at most 32 767 units are taken, invalid
// characters are refused; a null text, a size of 0 or less, or a failed conversion give "".
std::string toUtf8(const wchar_t* matn, int uzunlik);
std::string toUtf8(std::wstring_view matn);
// UTF-8 from the channels to UTF-16 for Windows; invalid input gives "".
std::wstring utf16(std::string_view matn);

}  // namespace zumrak::host
