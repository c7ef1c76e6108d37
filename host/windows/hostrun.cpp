/*
 * Prepares the console and arguments, then creates the window and pumps messages until it quits.
 */
#include "hostrun.h"
#include "arguments.h"
#include "win32window.h"

namespace winhost {

HostSession::HostSession(ConsoleOs &console, const wchar_t *commandLine)
    : m_console(setUpConsole(console))
    , m_arguments(entryPointArguments(commandLine))
{
}

int runWindow(Win32Window &window, const std::wstring &title)
{
    if (!window.createWindow(title, POINT{10, 10}, SIZE{1280, 720})) {
        window.destroy();
        return kExitNoWindow;
    }
    window.setQuitOnClose(true);
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 on an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    window.destroy();
    return kExitNormal;
}

} // namespace winhost
