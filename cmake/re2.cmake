# RE2, for the patterns of subscribed files: matching takes time linear in the text whatever the
# pattern. Debian installs its headers, libre2 and re2.pc but no CMake package; the Windows
# cache's entry installs the same files with a static libre2.a. So it is found the same way on
# both, and a target links re2::re2.
find_path(RE2_INCLUDE_DIR re2/re2.h REQUIRED)
# The static library, as libsodium: no program needs it beside it, and a start loads one library
# less.
find_library(RE2_LIBRARY NAMES libre2.a re2 REQUIRED)
# RE2 locks with pthreads on Linux and with SRW locks on Windows, and calls std::call_once, which
# is pthread_once under MinGW's POSIX threads: winpthread, linked in statically by -static.
find_package(Threads REQUIRED)
add_library(re2::re2 UNKNOWN IMPORTED)
set_target_properties(
  re2::re2 PROPERTIES IMPORTED_LOCATION ${RE2_LIBRARY} INTERFACE_INCLUDE_DIRECTORIES ${RE2_INCLUDE_DIR}
                      INTERFACE_LINK_LIBRARIES Threads::Threads)
