# The icon is the craft as the program draws it: a headless flight to a
# chosen frame, its screenshot cut and scaled to each size. The flight is
# flown by a program of its own, the headless host alone, since the window
# (and so the program) carries the icon. Included by the packaging of each
# system with ORBILUX_ICON_DIR set to where the frame goes; gives icon_frame,
# the frame's PNG, for the sizes cut from it.
find_package(PNG REQUIRED)
add_executable(orbilux_icongen tools/icongen.cpp)
target_link_libraries(orbilux_icongen PRIVATE PNG::PNG orbilux_warnings)
add_executable(orbilux_iconframe tools/iconframe.cpp)
target_link_libraries(orbilux_iconframe PRIVATE orbilux_headless orbilux_warnings)
set(ORBILUX_ICON_KEYS "${PROJECT_SOURCE_DIR}/packaging/icon.keys")
set(ORBILUX_ICON_FRAME 34)
set(icon_frame "${ORBILUX_ICON_DIR}/icon-frame.png")
set(icon_trace "${ORBILUX_ICON_DIR}/icon-flight.jsonl")
add_custom_command(OUTPUT "${icon_frame}" "${icon_trace}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${ORBILUX_ICON_DIR}"
  COMMAND orbilux_iconframe "${ORBILUX_ICON_KEYS}" ${ORBILUX_ICON_FRAME} "${icon_frame}"
    "${icon_trace}"
  DEPENDS orbilux_iconframe "${ORBILUX_ICON_KEYS}"
  COMMENT "Flying to the frame the icon is cut from" VERBATIM)
# The window carries the icons of 16 to 64 pixels, built into the program
# (the installed ones of the same sizes, pixel for pixel).
set(ORBILUX_WINDOW_ICON_SIZES 16 24 32 48 64)
if(TARGET orbilux_window)
  set(window_icon_cpp "${CMAKE_BINARY_DIR}/generated/window_icon_data.cpp")
  string(JOIN "," window_icon_sizes ${ORBILUX_WINDOW_ICON_SIZES})
  add_custom_command(OUTPUT "${window_icon_cpp}"
    COMMAND orbilux_icongen "${icon_frame}" 14 ${window_icon_sizes} "${window_icon_cpp}"
    DEPENDS orbilux_icongen "${icon_frame}" VERBATIM)
  add_custom_target(orbilux_window_icon DEPENDS "${window_icon_cpp}")
  target_sources(orbilux_window PRIVATE "${window_icon_cpp}")
  add_dependencies(orbilux_window orbilux_window_icon)
endif()
