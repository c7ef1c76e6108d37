/*
 * Formats one line into a fixed buffer, cutting longer text at 1022 characters, and sends it to
 * standard error and the debugger.
 */
#include "hostlog.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace winhost {

void hostLog(const char *format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
    OutputDebugStringA(line);
}

} // namespace winhost
