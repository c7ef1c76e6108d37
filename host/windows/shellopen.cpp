/*
 * Checks a link's form before handing it to the Windows shell. Every refusal or failure takes one
 * path that logs the reason, stores it for the caller if asked, and returns false.
 */
#include "shellopen.h"
#include "arguments.h"
#include "hostlog.h"

// windows.h first: the headers after it need its definitions.
#include <windows.h>

#include <shellapi.h>

#include <cctype>

namespace winhost {

bool isOpenableLink(const std::string &utf8Link)
{
    const size_t colon = utf8Link.find(':');
    // The colon's index is the scheme's length: "C:\x" has it at 1 and is refused, while "ab:x"
    // has it at 2 and passes on. Links over 8192 bytes are refused too.
    if (colon == std::string::npos || colon < 2 || utf8Link.size() > 8192)
        return false;
    if (!std::isalpha(static_cast<unsigned char>(utf8Link[0])))
        return false;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        // The ctype functions are undefined for negative values, which a plain char can hold for
        // UTF-8 bytes.
        const auto c = static_cast<unsigned char>(utf8Link[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
        // Lower-casing lets the comparison below catch "FILE:" as well.
        scheme += static_cast<char>(std::tolower(c));
    }
    if (scheme == "file")
        return false;
    for (const char c : utf8Link) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool openLink(const std::string &utf8Link, std::string *error)
{
    auto fail = [&](const std::string &reason) {
        hostLog("[LinkOpener] %s", reason.c_str());
        if (error)
            *error = reason;
        return false;
    };
    if (!isOpenableLink(utf8Link))
        return fail("Refused to open a link that is not an address");
    const std::wstring wide = toUtf16(utf8Link);
    // The link cannot be empty here, so an empty result means the conversion failed.
    if (wide.empty())
        return fail("Refused to open a link that is not UTF-8");
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success as a value above 32.
    if (result <= 32)
        return fail("The system could not open the link (code " + std::to_string(result) + ")");
    return true;
}

} // namespace winhost
