# The hosts: every folder of src/hosts/ with a CMakeLists.txt is one, and
# builds its library orbilux_NAME where this build can have it (each folder
# says where: the window with SDL2, the terminal on POSIX systems or as a
# stand-in on Windows, the page under emscripten). A folder whose
# NAME_host.h declares kNAMEHost (session/session.h's HostRun) is run by the
# program: its library is linked into orbilux, and main finds it in the
# generated host_runs.h.
file(GLOB orbilux_host_lists CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/hosts/*/CMakeLists.txt")
set(ORBILUX_HOST_FOLDERS)
foreach(list IN LISTS orbilux_host_lists)
  get_filename_component(folder "${list}" DIRECTORY)
  get_filename_component(name "${folder}" NAME)
  add_subdirectory("${folder}")
  if(EXISTS "${folder}/${name}_host.h")
    list(APPEND ORBILUX_HOST_FOLDERS ${name})
  endif()
endforeach()

# The program's side, natively: link every host this build has, and tell
# main which they are and which folders there are.
function(orbilux_link_hosts program)
  set(includes "")
  set(runs "")
  set(folders "")
  set(built 0)
  list(LENGTH ORBILUX_HOST_FOLDERS count)
  foreach(name IN LISTS ORBILUX_HOST_FOLDERS)
    string(APPEND folders "    \"${name}\",\n")
    if(NOT TARGET orbilux_${name})
      continue()
    endif()
    target_link_libraries(${program} PRIVATE orbilux_${name})
    math(EXPR built "${built} + 1")
    string(SUBSTRING "${name}" 0 1 first)
    string(TOUPPER "${first}" first)
    string(SUBSTRING "${name}" 1 -1 rest)
    string(APPEND includes "#include \"hosts/${name}/${name}_host.h\"\n")
    string(APPEND runs "    k${first}${rest}Host,\n")
  endforeach()
  set(header "${CMAKE_BINARY_DIR}/generated/include/host_runs.h")
  file(CONFIGURE OUTPUT "${header}" CONTENT [=[
// The hosts of src/hosts/ (made by cmake/orbilux_hosts.cmake).
#pragma once

#include <array>
#include <string_view>

#include "session/session.h"
@includes@
namespace orbilux {

// Every folder of src/hosts/ the program runs, built here or not.
inline constexpr std::array<std::string_view, @count@> kHostFolders = {{
@folders@}};

// The hosts this build has, as they run.
inline constexpr std::array<HostRun, @built@> kHostRuns = {{
@runs@}};

}  // namespace orbilux
]=] @ONLY)
  target_include_directories(${program} PRIVATE "${CMAKE_BINARY_DIR}/generated/include")
endfunction()
