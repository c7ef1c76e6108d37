#pragma once

#include <string>

namespace winhost {

/// The program's application identity for the notification centre.
inline constexpr wchar_t kAppUserModelId[] = L"Tidelark.Tidelark";

/// The toast's XML for a title and body (both escaped; the texts are the caller's UTF-8).
[[nodiscard]] std::wstring toastXml(const std::string &utf8Title, const std::string &utf8Body);

/// Shows a notification through the Windows toast API at once. Where the system has no toast
/// API (older Windows, Wine) or refuses it, writes one "[Notifications] " line and returns
/// false; never throws.
bool showToast(const std::string &utf8Title, const std::string &utf8Body);

} // namespace winhost
