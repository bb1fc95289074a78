# Cross-building for 64-bit Windows with Debian's mingw-w64 (the -posix
# compilers: the win32 threading variant of GCC 12 has no std::thread).
# Programs the build runs itself (the font generator, the icon's frame) and
# the tests run under Wine.
#
#   cmake --preset windows    (or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
#
# ORBILUX_WINDOWS_DEPS is the folder scripts/windows-deps builds the static
# libraries into (default: its own default, the user's cache folder named
# by the script's SHA-256, ${XDG_CACHE_HOME:-~/.cache}/orbilux/windows-deps/
# SUM/prefix, which every clone of the same script shares).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORBILUX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORBILUX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORBILUX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORBILUX_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ORBILUX_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ORBILUX_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

get_filename_component(orbilux_source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT ORBILUX_WINDOWS_DEPS)
  if(DEFINED ENV{ORBILUX_WINDOWS_DEPS})
    set(ORBILUX_WINDOWS_DEPS "$ENV{ORBILUX_WINDOWS_DEPS}")
  else()
    include("${CMAKE_CURRENT_LIST_DIR}/orbilux_deps_cache.cmake")
    orbilux_deps_cache("${orbilux_source_dir}/scripts/windows-deps" windows-deps orbilux_deps)
    set(ORBILUX_WINDOWS_DEPS "${orbilux_deps}/prefix")
  endif()
endif()
# try_compile projects see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORBILUX_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH "${ORBILUX_WINDOWS_DEPS}" /usr/${ORBILUX_MINGW_TRIPLE})
# pkg-config (FFmpeg's libraries) looks in that folder alone.
set(ENV{PKG_CONFIG_LIBDIR} "${ORBILUX_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The C and C++ runtimes and winpthreads linked in, not beside the program;
# what the program never calls, left out.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
# -Wno-stringop-overread: GCC 12, optimising across files at link time, warns
# falsely that the copy of a short string reads past its buffer.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--gc-sections -Wno-stringop-overread")

set(CMAKE_CROSSCOMPILING_EMULATOR "${orbilux_source_dir}/packaging/windows/wine-run")
