#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace winhost {

/// UTF-16 to UTF-8; text that is not valid UTF-16 (a lone surrogate) gives an empty text.
[[nodiscard]] std::string toUtf8(std::wstring_view text);
/// UTF-8 to UTF-16; invalid UTF-8 gives an empty text.
[[nodiscard]] std::wstring toUtf16(std::string_view text);

/// The arguments after the program path, split by the system's rules and converted to UTF-8
/// (one that does not convert becomes an empty text). No arguments when the line cannot be split.
[[nodiscard]] std::vector<std::string> entryPointArguments(const wchar_t *commandLine);

} // namespace winhost
