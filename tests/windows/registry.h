#pragma once

// Real writes to this user's registry (the test prefix is thrown away after the run), each
// undone by the test that made it.
#include <windows.h>

#include <string>

namespace registry {

inline bool setDword(const wchar_t *subKey, const wchar_t *name, DWORD value)
{
    return RegSetKeyValueW(HKEY_CURRENT_USER, subKey, name, REG_DWORD, &value, sizeof value) == ERROR_SUCCESS;
}

inline bool setString(const wchar_t *subKey, const wchar_t *name, const std::wstring &value)
{
    return RegSetKeyValueW(HKEY_CURRENT_USER, subKey, name, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)))
           == ERROR_SUCCESS;
}

inline void removeValue(const wchar_t *subKey, const wchar_t *name)
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, subKey, name);
}

inline void removeTree(const wchar_t *subKey)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, subKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, subKey);
}

inline std::wstring readString(const std::wstring &subKey, const wchar_t *name)
{
    wchar_t buffer[1024] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return buffer;
}

} // namespace registry
