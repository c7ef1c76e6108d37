# Cross-compiles for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64).
# With Qt for Windows, point CMAKE_PREFIX_PATH at it (for example -DCMAKE_PREFIX_PATH=/opt/qt6-mingw)
# and the whole program builds; without, only the host's Win32 layer and its tests do.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TIDELARK_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TIDELARK_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${TIDELARK_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${TIDELARK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TIDELARK_MINGW_PREFIX} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime is linked in, so the programs need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine on this machine.
find_program(TIDELARK_WINE NAMES wine wine64)
if(TIDELARK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TIDELARK_WINE})
endif()
