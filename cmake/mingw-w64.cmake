# Cross build for Windows with Debian's mingw-w64 compilers. The -posix
# variants carry std::thread and friends; everything is linked statically.
#   TST2TXT_WINDOWS_ARCH: i686 (the shipped 32-bit program) or x86_64.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT DEFINED TST2TXT_WINDOWS_ARCH)
  set(TST2TXT_WINDOWS_ARCH i686)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${TST2TXT_WINDOWS_ARCH})
set(_triple ${TST2TXT_WINDOWS_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Tests of the Windows build run under Wine. wine64 runs 64-bit programs;
# the plain wine loader runs 32-bit ones where the kernel can execute them.
if(TST2TXT_WINDOWS_ARCH STREQUAL "x86_64")
  find_program(TST2TXT_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
else()
  find_program(TST2TXT_WINE NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
endif()
if(TST2TXT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run ${TST2TXT_WINE})
endif()
