#pragma once

// Starting the host stand-in (tidelark_hostprobe.exe, built beside the tests) and waiting for it.
#include "arguments.h"

#include <windows.h>

#include <string>

namespace probe {

inline std::wstring path()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring dir(self);
    dir.resize(dir.find_last_of(L"\\/") + 1);
    return dir + L"tidelark_hostprobe.exe";
}

struct Result
{
    bool started = false;
    DWORD exitCode = 0;
    std::string output; // what it wrote to a pipe, when one was given
};

/// Runs the probe with the arguments (already quoted as a command line). With `capture`, its
/// standard output goes to a pipe that is read back; otherwise it inherits this console.
inline Result run(const std::wstring &arguments, bool capture)
{
    Result result;
    std::wstring commandLine = L"\"" + path() + L"\" " + arguments;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (capture) {
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
            return result;
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
        startup.hStdInput = nullptr;
    }
    PROCESS_INFORMATION process = {};
    result.started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, capture ? TRUE : FALSE, 0, nullptr,
                                    nullptr, &startup, &process)
                     != 0;
    if (capture)
        CloseHandle(writeEnd);
    if (!result.started) {
        if (readEnd)
            CloseHandle(readEnd);
        return result;
    }
    // Wait for the exit rather than for the pipe's end: Wine's desktop process, started with
    // the first window, inherits the pipe and outlives the host.
    WaitForSingleObject(process.hProcess, 60000);
    if (capture) {
        char buffer[4096];
        DWORD available = 0;
        DWORD read = 0;
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0
               && ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0)
            result.output.append(buffer, read);
        CloseHandle(readEnd);
    }
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return result;
}

} // namespace probe
