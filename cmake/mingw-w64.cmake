# Cross-building for 64-bit Windows with Debian's MinGW-w64 (POSIX threads). LYSTREL_WINDOWS_DEPS
# is the list of folders scripts/build-windows-deps filled with the libraries built for Windows
# (wxWidgets with libpng and libjpeg, RE2, GoogleTest, ...) and the header-only ones.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${LYSTREL_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Toolchain files run again for try_compile projects; pass the folder on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LYSTREL_WINDOWS_DEPS)

# Windows programs, the tests included, run under Wine.
find_program(WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE64})
endif()
