#pragma once

#include <string>

namespace winhost {

/// The program's callback-link scheme.
inline constexpr wchar_t kLinkScheme[] = L"tidelark";

/// What the scheme's "shell\open\command" must say for this executable: the path quoted, the
/// link as one quoted argument, so neither a space in the path nor one in the link can
/// change what runs.
[[nodiscard]] std::wstring linkSchemeCommand(const std::wstring &executable);

/// Writes HKEY_CURRENT_USER\Software\Classes\tidelark for the executable (description, "URL
/// Protocol", icon and open command). True when every value was written.
bool registerLinkScheme(const std::wstring &executable);

/// The registered open command; empty when the scheme is not registered for this user.
[[nodiscard]] std::wstring registeredLinkSchemeCommand();

/// Registers the scheme unless it already points at this executable (first start, or after
/// the program moved). True when the registration is in place afterwards.
bool ensureLinkScheme(const std::wstring &executable);

/// The running executable's full path.
[[nodiscard]] std::wstring currentExecutable();

} // namespace winhost
