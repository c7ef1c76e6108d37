#pragma once

#include <windows.h>

namespace winhost {

/// A function of a system library looked up by name, typed; null when the library lacks it.
/// Used for calls newer than the oldest supported system (and than Wine).
template<typename Function>
Function systemFunction(HMODULE module, const char *name)
{
    return module ? reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name))) : nullptr;
}

} // namespace winhost
