# The Windows program (the windows preset, cmake/mingw-w64.cmake), in place of
# orbilux_install.cmake: a GUI program, so Explorer opens no console for it,
# that writes to its parent's console where there is one; its icon, drawn by
# the program itself, its version information and its manifest as resources;
# and the zip users get (target orbilux_zip).
enable_language(RC)

set(ORBILUX_WINDOWS_DIR "${CMAKE_BINARY_DIR}/generated/windows")
set(ORBILUX_WINDOWS_PACKAGING "${PROJECT_SOURCE_DIR}/packaging/windows")

# The icon is drawn by the program, as the Linux icons are.
set(ORBILUX_ICON_DIR "${ORBILUX_WINDOWS_DIR}")
include(cmake/orbilux_icon.cmake)
add_executable(orbilux_icopack tools/ico_pack.cpp)
target_link_libraries(orbilux_icopack PRIVATE PNG::PNG orbilux_warnings)
set(ORBILUX_ICO_SIZES 16 24 32 48 64 128 256)
set(icon_pngs)
foreach(size IN LISTS ORBILUX_ICO_SIZES)
  set(icon "${ORBILUX_WINDOWS_DIR}/icon-${size}.png")
  # The top 14 rows hold the frame-rate text, not the craft.
  add_custom_command(OUTPUT "${icon}"
    COMMAND orbilux_icongen "${icon_frame}" 14 ${size} "${icon}"
    DEPENDS orbilux_icongen "${icon_frame}" VERBATIM)
  list(APPEND icon_pngs "${icon}")
endforeach()
set(ORBILUX_ICO "${ORBILUX_WINDOWS_DIR}/orbilux.ico")
add_custom_command(OUTPUT "${ORBILUX_ICO}"
  COMMAND orbilux_icopack "${ORBILUX_ICO}" ${icon_pngs}
  DEPENDS orbilux_icopack ${icon_pngs} COMMENT "Packing the icon" VERBATIM)

file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" ORBILUX_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(ORBILUX_MANIFEST "${ORBILUX_WINDOWS_DIR}/orbilux.manifest")
configure_file("${ORBILUX_WINDOWS_PACKAGING}/orbilux.manifest" "${ORBILUX_MANIFEST}" @ONLY)
set(orbilux_rc "${ORBILUX_WINDOWS_DIR}/orbilux.rc")
configure_file("${ORBILUX_WINDOWS_PACKAGING}/orbilux.rc.in" "${orbilux_rc}" @ONLY)
set_source_files_properties("${orbilux_rc}" PROPERTIES OBJECT_DEPENDS "${ORBILUX_ICO};${ORBILUX_MANIFEST}")
target_sources(orbilux PRIVATE "${orbilux_rc}")
set_target_properties(orbilux PROPERTIES WIN32_EXECUTABLE ON)

# The zip: the program (stripped), its README for Windows (the program's own
# --help among it), the licence and the changelog as text files with
# Windows' line ends, and the sample flights; dated by the newest release, so
# the same tree makes the same zip.
set(ORBILUX_ZIP_NAME "orbilux-${PROJECT_VERSION}-win64")
set(ORBILUX_ZIP "${CMAKE_BINARY_DIR}/${ORBILUX_ZIP_NAME}.zip")
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" release_line
  REGEX "^## \\[[0-9.]+\\] - [0-9-]+$" LIMIT_COUNT 1)
string(REGEX REPLACE ".* - " "" release_date "${release_line}")
set(help_txt "${ORBILUX_WINDOWS_DIR}/help.txt")
add_custom_command(OUTPUT "${help_txt}"
  COMMAND sh -c "\"$@\" --help > \"${help_txt}\"" sh ${CMAKE_CROSSCOMPILING_EMULATOR}
    "$<TARGET_FILE:orbilux>"
  DEPENDS orbilux COMMENT "The Windows program's --help" VERBATIM)
set(readme_txt "${ORBILUX_WINDOWS_DIR}/README.txt")
add_custom_command(OUTPUT "${readme_txt}"
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${ORBILUX_WINDOWS_PACKAGING}/README.txt.in
    -DHELP=${help_txt} -DVERSION=${PROJECT_VERSION} -DHOMEPAGE=${ORBILUX_HOMEPAGE}
    -DOUTPUT=${readme_txt} -P "${PROJECT_SOURCE_DIR}/cmake/orbilux_readme_txt.cmake"
  DEPENDS "${help_txt}" "${ORBILUX_WINDOWS_PACKAGING}/README.txt.in"
    "${PROJECT_SOURCE_DIR}/cmake/orbilux_readme_txt.cmake" VERBATIM)
file(GLOB ORBILUX_FLIGHTS CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/share/flights/*.keys")
set(zip_flights)
foreach(flight IN LISTS ORBILUX_FLIGHTS)
  get_filename_component(name "${flight}" NAME)
  list(APPEND zip_flights "${ORBILUX_ZIP_NAME}/flights/${name}")
endforeach()
set(stage "${CMAKE_BINARY_DIR}/zip/${ORBILUX_ZIP_NAME}")
set(crlf sh -c "sed 's/\\r*$/\\r/' \"$1\" > \"$2\"" sh)
add_custom_command(OUTPUT "${ORBILUX_ZIP}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${CMAKE_BINARY_DIR}/zip"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}/flights"
  COMMAND ${CMAKE_STRIP} -o "${stage}/orbilux.exe" "$<TARGET_FILE:orbilux>"
  COMMAND ${CMAKE_COMMAND} -E copy "${readme_txt}" "${stage}/README.txt"
  COMMAND ${crlf} "${PROJECT_SOURCE_DIR}/LICENSE" "${stage}/LICENSE.txt"
  COMMAND ${crlf} "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${stage}/CHANGELOG.txt"
  COMMAND ${CMAKE_COMMAND} -E copy ${ORBILUX_FLIGHTS} "${stage}/flights"
  COMMAND ${CMAKE_COMMAND} -E chdir "${CMAKE_BINARY_DIR}/zip"
    ${CMAKE_COMMAND} -E tar cf "${ORBILUX_ZIP}" --format=zip --mtime=${release_date}
    "${ORBILUX_ZIP_NAME}/orbilux.exe" "${ORBILUX_ZIP_NAME}/README.txt"
    "${ORBILUX_ZIP_NAME}/LICENSE.txt" "${ORBILUX_ZIP_NAME}/CHANGELOG.txt" ${zip_flights}
  DEPENDS orbilux "${readme_txt}" LICENSE CHANGELOG.md ${ORBILUX_FLIGHTS}
  COMMENT "Packing ${ORBILUX_ZIP_NAME}.zip" VERBATIM)
add_custom_target(orbilux_zip ALL DEPENDS "${ORBILUX_ZIP}")
