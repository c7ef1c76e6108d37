/*
 * Gives the program a console for its output: the parent's when there is one, otherwise a new one,
 * but only under a debugger. setUpConsole makes the choice and asks a ConsoleOs for each step,
 * which Win32ConsoleOs carries out with Windows calls. Descriptor 2 means stderr and 1 means
 * stdout.
 */
#include "console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace winhost {

namespace {

void pointStreamsAtConsole(ConsoleOs &os, bool keepUsable)
{
    // A stream the parent redirected (tidelark.exe > log.txt) keeps its target.
    if (!(keepUsable && os.streamUsable(1)) && !os.reopenOnConsole(1))
        os.duplicate(1, 1);
    // When stderr cannot be opened on the console, it shares the target of stdout, which is why
    // stdout is settled first.
    if (!(keepUsable && os.streamUsable(2)) && !os.reopenOnConsole(2))
        os.duplicate(1, 2);
    os.syncStreams();
}

} // namespace

ConsoleOutcome setUpConsole(ConsoleOs &os)
{
    if (os.attachToParent()) {
        // A program built for the GUI subsystem gets no standard streams from a console
        // parent, so its output would be lost without this.
        pointStreamsAtConsole(os, true);
        return ConsoleOutcome::Attached;
    }
    if (!os.debuggerPresent() || !os.allocate())
        return ConsoleOutcome::None;
    // With a console just allocated, both streams move to it even if they were usable before.
    pointStreamsAtConsole(os, false);
    return ConsoleOutcome::Allocated;
}

bool Win32ConsoleOs::attachToParent()
{
    return AttachConsole(ATTACH_PARENT_PROCESS) != 0;
}

bool Win32ConsoleOs::debuggerPresent()
{
    return IsDebuggerPresent() != 0;
}

bool Win32ConsoleOs::allocate()
{
    return AllocConsole() != 0;
}

bool Win32ConsoleOs::streamUsable(int fd)
{
    FILE *stream = fd == 2 ? stderr : stdout;
    const int descriptor = _fileno(stream);
    if (descriptor < 0)
        return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return false;
    const DWORD type = GetFileType(handle);
    // Only a file or a pipe counts as a redirection worth keeping; a console handle is a character
    // device, so that stream is reopened.
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

bool Win32ConsoleOs::reopenOnConsole(int fd)
{
    FILE *unused = nullptr;
    return freopen_s(&unused, "CONOUT$", "w", fd == 2 ? stderr : stdout) == 0;
}

bool Win32ConsoleOs::duplicate(int from, int to)
{
    const int source = _fileno(from == 2 ? stderr : stdout);
    return source >= 0 && _dup2(source, to) == 0;
}

void Win32ConsoleOs::syncStreams()
{
    std::ios::sync_with_stdio();
}

} // namespace winhost
