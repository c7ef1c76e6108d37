#pragma once

#include <string>

namespace winhost {

/// Whether a text is a link the system may be asked to open: an absolute address with a
/// scheme of two or more letters that is not "file", no control characters. Anything else
/// (a path, a drive letter, a program name) would make the shell start a program.
[[nodiscard]] bool isOpenableLink(const std::string &utf8Link);

/// Opens the link in the application the system associates with its scheme (ShellExecuteW).
/// False, with the reason in `error` when given, when the link is refused or the system fails.
bool openLink(const std::string &utf8Link, std::string *error = nullptr);

} // namespace winhost
