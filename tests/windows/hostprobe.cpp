// The host without Qt: the same start-up as the real program (console, COM, arguments) and
// a Win32 window, used by the tests. The first argument chooses what it does:
//   echo ARGS...    print each further argument on its own line (UTF-8), then exit 0
//   close           create the window, close it as soon as the loop runs, exit with the host's code
//   fail            a window whose creation fails; exit with the host's code
#include "hostrun.h"
#include "win32window.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

class ClosingWindow final : public winhost::Win32Window
{
protected:
    bool handleCreate() override
    {
        PostMessageW(handle(), WM_CLOSE, 0, 0);
        return true;
    }
};

class FailingWindow final : public winhost::Win32Window
{
protected:
    bool handleCreate() override { return false; }
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    winhost::Win32ConsoleOs console;
    const winhost::HostSession session(console, GetCommandLineW());
    const auto &arguments = session.arguments();
    const std::string mode = arguments.empty() ? std::string() : arguments.front();
    if (mode == "echo") {
        for (size_t i = 1; i < arguments.size(); ++i)
            std::printf("%s\n", arguments[i].c_str());
        std::fflush(stdout);
        return winhost::kExitNormal;
    }
    if (mode == "close") {
        ClosingWindow window;
        return winhost::runWindow(window);
    }
    if (mode == "fail") {
        FailingWindow window;
        return winhost::runWindow(window);
    }
    std::fprintf(stderr, "usage: tidelark_hostprobe echo|close|fail\n");
    return 2;
}
