/*
 * Makes a window's title bar follow the user's light/dark choice for apps. The registry value
 * travels as an optional, so a failed read stays empty through the mapping and ends without any
 * DWM call. The setter is a parameter, which lets a caller replace the real DWM function.
 */
#include "darktitlebar.h"
#include "hostlog.h"

#include <dwmapi.h>

#include <cwchar>

namespace winhost {

std::optional<DWORD> readAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme, RRF_RT_REG_DWORD, nullptr, &value, &size);
    // A missing value and one of another type both end here, because RRF_RT_REG_DWORD makes the
    // call fail on a type mismatch.
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

std::optional<bool> darkModeFor(std::optional<DWORD> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

DwmAttributeSetter systemDwmSetter()
{
    return [](HWND window, DWORD attribute, const void *value, DWORD size) {
        return DwmSetWindowAttribute(window, attribute, value, size);
    };
}

bool applyTitleBarTheme(HWND window, const DwmAttributeSetter &setter)
{
    const std::optional<bool> dark = darkModeFor(readAppsUseLightTheme());
    if (!dark || !window)
        return false;
    // DWM expects a four-byte BOOL, not a one-byte C++ bool.
    const BOOL enabled = *dark ? TRUE : FALSE;
    const HRESULT result = setter(window, kImmersiveDarkModeAttribute, &enabled, sizeof enabled);
    if (FAILED(result)) {
        // Systems before Windows 10 20H1 (and Wine) do not know the attribute.
        hostLog("[Host] Dark title bar not applied: 0x%08lx", static_cast<unsigned long>(result));
        return false;
    }
    return true;
}

bool isThemeChangeMessage(UINT message, LPARAM lParam)
{
    if (message == WM_DWMCOLORIZATIONCOLORCHANGED)
        return true;
    // WM_SETTINGCHANGE may carry a null lParam, which wcscmp must not read.
    if (message != WM_SETTINGCHANGE || !lParam)
        return false;
    return std::wcscmp(reinterpret_cast<const wchar_t *>(lParam), L"ImmersiveColorSet") == 0;
}

} // namespace winhost
