/*
 * Converts text between UTF-16 and UTF-8 and turns a Windows command line into UTF-8 arguments.
 * Both converters call the system function twice, first for the length and then to fill a string
 * of that size, and give an empty text on failure, so a caller cannot tell failure from empty
 * input.
 */
#include "arguments.h"

// windows.h first: the headers after it need its definitions.
#include <windows.h>

#include <shellapi.h>

#include <climits>

namespace winhost {

std::string toUtf8(std::wstring_view text)
{
    // The system call takes its length as an int and treats a length of zero as an error.
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int wide = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), wide, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string out(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), wide, out.data(), length, nullptr, nullptr)
        != length)
        return {};
    return out;
}

std::wstring toUtf16(std::string_view text)
{
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int narrow = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), narrow, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring out(static_cast<size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), narrow, out.data(), length) != length)
        return {};
    return out;
}

std::vector<std::string> entryPointArguments(const wchar_t *commandLine)
{
    std::vector<std::string> arguments;
    if (!commandLine)
        return arguments;
    int count = 0;
    wchar_t **split = CommandLineToArgvW(commandLine, &count);
    if (!split)
        return arguments;
    // Index 0 is the program path. A failed conversion still adds an entry, so later arguments
    // keep their positions.
    for (int i = 1; i < count; ++i)
        arguments.push_back(toUtf8(split[i]));
    LocalFree(split);
    return arguments;
}

} // namespace winhost
