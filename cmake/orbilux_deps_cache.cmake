# Where a dependency script (scripts/web-deps, scripts/windows-deps) builds by
# default: a folder of the user's cache named by the script's digest, so that
# every clone shares it and a changed script builds anew. The scripts choose
# the same folder.
function(orbilux_deps_cache script kind out)
  file(SHA256 "${script}" sum)
  if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(cache "$ENV{XDG_CACHE_HOME}")
  else()
    set(cache "$ENV{HOME}/.cache")
  endif()
  set(${out} "${cache}/orbilux/${kind}/${sum}" PARENT_SCOPE)
endfunction()
