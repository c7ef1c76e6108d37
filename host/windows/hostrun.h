#pragma once

#include "comapartment.h"
#include "console.h"

#include <windows.h>

#include <string>
#include <vector>

namespace winhost {

class Win32Window;

/// What the host does before any window exists, held for the run: the console, COM
/// (apartment-threaded, released when the session ends) and the entry-point arguments.
class HostSession
{
public:
    HostSession(ConsoleOs &console, const wchar_t *commandLine);

    [[nodiscard]] ConsoleOutcome console() const { return m_console; }
    [[nodiscard]] bool comReady() const { return m_com.ready(); }
    /// The command-line arguments after the program path, UTF-8.
    [[nodiscard]] const std::vector<std::string> &arguments() const { return m_arguments; }

private:
    ConsoleOutcome m_console;
    ComApartment m_com;
    std::vector<std::string> m_arguments;
};

/// Exit codes of the host.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitNoWindow = 1;

/// Creates the window ("tidelark", at (10, 10), 1280 × 720 logical units), runs the message
/// loop until the window is closed, and gives the exit code: kExitNoWindow when the window
/// could not be created, kExitNormal after a normal close.
int runWindow(Win32Window &window, const std::wstring &title = L"tidelark");

} // namespace winhost
