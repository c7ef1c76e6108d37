#pragma once

#include <windows.h>

#include <functional>
#include <optional>

namespace winhost {

/// Where the system keeps the apps' light/dark choice (under HKEY_CURRENT_USER).
inline constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";
/// DWMWA_USE_IMMERSIVE_DARK_MODE.
inline constexpr DWORD kImmersiveDarkModeAttribute = 20;

/// "AppsUseLightTheme" as a DWORD; nothing when missing or of another type.
[[nodiscard]] std::optional<DWORD> readAppsUseLightTheme();

/// The dark-mode attribute for a read value: nothing (leave the title bar alone) when the
/// value could not be read, dark for 0, light otherwise.
[[nodiscard]] std::optional<bool> darkModeFor(std::optional<DWORD> appsUseLightTheme);

/// Sets one DWM attribute on a window; the real one is DwmSetWindowAttribute.
using DwmAttributeSetter = std::function<HRESULT(HWND, DWORD, const void *, DWORD)>;
[[nodiscard]] DwmAttributeSetter systemDwmSetter();

/// Reads the choice and applies it to the window's title bar (also to a frameless window, so
/// the system's borders, snap previews and thumbnails follow the theme). False when the
/// attribute was left alone or the system refused it.
bool applyTitleBarTheme(HWND window, const DwmAttributeSetter &setter = systemDwmSetter());

/// Whether a window message means the theme may have changed: the DWM colourisation change,
/// or a setting change for "ImmersiveColorSet".
[[nodiscard]] bool isThemeChangeMessage(UINT message, LPARAM lParam);

} // namespace winhost
