# The libraries are built in the source tree's floors (tests/layout/
# check_floors.sh, CONTRIBUTING.md): each links only libraries of its own
# floor or the floors below. The configure step stops where one does not.
set(orbilux_floors
  orbilux_expected 0 orbilux_os 0 orbilux_common 0
  orbilux_core 3
  orbilux_pc 4
  orbilux_picture 5
  orbilux_keys 6 orbilux_outputs 6
  orbilux_host 7 orbilux_session 7 orbilux_session_files 7
  orbilux_option_values 8 orbilux_config 8 orbilux_options 8
  orbilux_headless 9 orbilux_terminal 9 orbilux_window 9 orbilux_web 9
  orbilux 10)

function(orbilux_floor_of target out)
  list(FIND orbilux_floors ${target} at)
  if(at EQUAL -1)
    set(${out} "" PARENT_SCOPE)
  else()
    math(EXPR at "${at} + 1")
    list(GET orbilux_floors ${at} floor)
    set(${out} ${floor} PARENT_SCOPE)
  endif()
endfunction()

set(index 0)
list(LENGTH orbilux_floors count)
while(index LESS count)
  list(GET orbilux_floors ${index} target)
  math(EXPR index "${index} + 2")
  if(NOT TARGET ${target})
    continue()
  endif()
  orbilux_floor_of(${target} floor)
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(linked IN LISTS links interface)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" linked "${linked}")
    if(NOT linked MATCHES "^orbilux_" OR linked STREQUAL "orbilux_warnings"
       OR linked STREQUAL "orbilux_version")
      continue()
    endif()
    orbilux_floor_of(${linked} to)
    if(to STREQUAL "")
      message(FATAL_ERROR "${linked}, linked by ${target}, is in no floor: add it to ${CMAKE_CURRENT_LIST_FILE}")
    elseif(to GREATER floor)
      message(FATAL_ERROR "${target} (floor ${floor}) links ${linked} (floor ${to}), a floor above")
    endif()
  endforeach()
endwhile()
