/*
 * Keeps the per-user registry entry that sends the program's links to this executable. The stored
 * open command is compared with the one this path would need, and the values are written again
 * only when the two differ.
 */
#include "linkscheme.h"
#include "hostlog.h"

#include <windows.h>

namespace winhost {

namespace {

const std::wstring kSchemeKey = std::wstring(L"Software\\Classes\\") + kLinkScheme;

bool writeString(const std::wstring &subKey, const wchar_t *name, const std::wstring &value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                        &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    // The registry counts bytes and wants the terminating null included: an empty string is (0 +
    // 1) * 2 = 2 bytes.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    const LSTATUS status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()), bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

} // namespace

std::wstring linkSchemeCommand(const std::wstring &executable)
{
    return L"\"" + executable + L"\" \"%1\"";
}

bool registerLinkScheme(const std::wstring &executable)
{
    // A path with a quote in it cannot be quoted safely; Windows paths never hold one.
    if (executable.empty() || executable.find(L'"') != std::wstring::npos) {
        hostLog("[Host] Link scheme not registered: unusable program path");
        return false;
    }
    // The chain stops at the first refusal and leaves earlier values in place. The command comes
    // last and is the one ensureLinkScheme compares, so a first registration that broke off is
    // tried again.
    const bool ok = writeString(kSchemeKey, nullptr, L"URL:Tidelark link")
                    && writeString(kSchemeKey, L"URL Protocol", L"")
                    && writeString(kSchemeKey + L"\\DefaultIcon", nullptr, L"\"" + executable + L"\",0")
                    && writeString(kSchemeKey + L"\\shell\\open\\command", nullptr, linkSchemeCommand(executable));
    if (!ok)
        hostLog("[Host] Link scheme not registered: the registry refused a value");
    return ok;
}

std::wstring registeredLinkSchemeCommand()
{
    const std::wstring subKey = kSchemeKey + L"\\shell\\open\\command";
    // The first call passes no buffer and only asks for the size in bytes.
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &size)
            != ERROR_SUCCESS
        || size < sizeof(wchar_t))
        return {};
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &size)
        != ERROR_SUCCESS)
        return {};
    // The reported size covers the terminating null, which would otherwise stay in the string and
    // make the comparison in ensureLinkScheme fail.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

bool ensureLinkScheme(const std::wstring &executable)
{
    // An empty path skips the comparison and is refused and logged by registerLinkScheme.
    if (!executable.empty() && registeredLinkSchemeCommand() == linkSchemeCommand(executable))
        return true;
    return registerLinkScheme(executable);
}

std::wstring currentExecutable()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A truncated path returns the full buffer size, so only a smaller length is complete. The
        // buffer doubles from 260 up to 33280 characters before giving up.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
}

} // namespace winhost
