#pragma once

namespace winhost {

#if defined(__GNUC__)
#define WINHOST_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define WINHOST_PRINTF_FORMAT
#endif

/// One debug-console line on standard error (and the debugger's output), printf-style.
void hostLog(const char *format, ...) WINHOST_PRINTF_FORMAT;

} // namespace winhost
