#pragma once

namespace winhost {

/// One debug-console line on standard error (and the debugger's output), printf-style.
void hostLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace winhost
