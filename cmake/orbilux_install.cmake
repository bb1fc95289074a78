# Installation: where each file goes, and the files made for it at build time
# (icons, manual page, AppStream metadata, Debian changelog).
include(GNUInstallDirs)

# Orbilux is a game. Debian puts games' programs in /usr/games and their
# manual pages in section 6, and its PATH has /usr/local/games and /usr/games,
# so the program goes to PREFIX/games. Systems whose games live in bin set
# ORBILUX_INSTALL_BINDIR=bin.
set(ORBILUX_INSTALL_BINDIR "games" CACHE STRING
  "Directory under the install prefix that takes the program")
set(ORBILUX_MAINTAINER "The Orbilux developers <developers@orbilux.org>" CACHE STRING
  "Name and address that the Debian package and its changelog give as maintainer")

# Directories made by the installation are 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(ORBILUX_APP_ID "org.orbilux.Orbilux")
set(ORBILUX_DATA_DIR "${CMAKE_BINARY_DIR}/generated/data")
set(ORBILUX_PACKAGING_DIR "${CMAKE_CURRENT_SOURCE_DIR}/packaging")

set(ORBILUX_ICON_DIR "${ORBILUX_DATA_DIR}")
include(cmake/orbilux_icon.cmake)
set(ORBILUX_ICON_SIZES 16 22 24 32 48 64 128 256)
# The scalable icon draws the same picture as lines: what is shown at the end
# of a frame was drawn in the frame before it, on the page the flip showed.
add_executable(orbilux_iconsvg tools/iconsvg.cpp)
target_link_libraries(orbilux_iconsvg PRIVATE orbilux_core orbilux_warnings)
math(EXPR icon_drawn_frame "${ORBILUX_ICON_FRAME} - 1")
set(icon_svg "${ORBILUX_DATA_DIR}/icon.svg")
add_custom_command(OUTPUT "${icon_svg}"
  COMMAND orbilux_iconsvg "${icon_trace}" ${icon_drawn_frame} "${icon_svg}"
  DEPENDS orbilux_iconsvg "${icon_trace}" VERBATIM)
install(FILES "${icon_svg}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
  RENAME "${ORBILUX_APP_ID}.svg")
set(icon_files)
foreach(size IN LISTS ORBILUX_ICON_SIZES)
  set(icon "${ORBILUX_DATA_DIR}/icon-${size}.png")
  # The top 14 rows hold the frame-rate text, not the craft.
  add_custom_command(OUTPUT "${icon}"
    COMMAND orbilux_icongen "${icon_frame}" 14 ${size} "${icon}"
    DEPENDS orbilux_icongen "${icon_frame}" VERBATIM)
  list(APPEND icon_files "${icon}")
  install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
    RENAME "${ORBILUX_APP_ID}.png")
endforeach()

# The web page's icons, from the same frame: the app's on black (192 and 512
# pixels, as install prompts ask), one that a launcher may mask to any shape,
# and the home-screen icon of iOS (180 pixels, its corners rounded away, so
# kept to the safe circle too). Built for the web preset, which flies the
# native program for them; not part of the package.
set(ORBILUX_SITE_ICON_DIR "${ORBILUX_DATA_DIR}/site")
set(site_icon_files)
foreach(icon_row "icon-192:192:opaque" "icon-512:512:opaque" "icon-maskable-512:512:maskable"
             "apple-touch-icon:180:maskable")
  string(REPLACE ":" ";" icon_row "${icon_row}")
  list(GET icon_row 0 name)
  list(GET icon_row 1 size)
  list(GET icon_row 2 style)
  set(icon "${ORBILUX_SITE_ICON_DIR}/${name}.png")
  add_custom_command(OUTPUT "${icon}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ORBILUX_SITE_ICON_DIR}"
    COMMAND orbilux_icongen "${icon_frame}" 14 ${size} "${icon}" ${style}
    DEPENDS orbilux_icongen "${icon_frame}" VERBATIM)
  list(APPEND site_icon_files "${icon}")
endforeach()
add_custom_target(orbilux_site_icons DEPENDS ${site_icon_files})

# Release notes come from CHANGELOG.md alone: the AppStream releases and the
# Debian changelog are made from it, and its newest release must be this one.
# The metadata's screenshot is the README's, published on the home page: its
# size is read from the file.
set(ORBILUX_SCREENSHOT "${CMAKE_CURRENT_SOURCE_DIR}/docs/start-view.png")
set(metainfo "${ORBILUX_DATA_DIR}/${ORBILUX_APP_ID}.metainfo.xml")
set(debian_changelog "${ORBILUX_DATA_DIR}/changelog.gz")
add_custom_command(OUTPUT "${metainfo}" "${debian_changelog}"
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md
    -DVERSION=${PROJECT_VERSION} -DMAINTAINER=${ORBILUX_MAINTAINER}
    -DHOMEPAGE=${ORBILUX_HOMEPAGE}
    -DMETAINFO_IN=${ORBILUX_PACKAGING_DIR}/${ORBILUX_APP_ID}.metainfo.xml.in
    -DMETAINFO=${metainfo} -DDEBIAN_CHANGELOG=${debian_changelog}
    -DSCREENSHOT=${ORBILUX_SCREENSHOT}
    -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/orbilux_changelog.cmake"
  DEPENDS CHANGELOG.md "packaging/${ORBILUX_APP_ID}.metainfo.xml.in"
    cmake/orbilux_changelog.cmake "${ORBILUX_SCREENSHOT}"
  COMMENT "Release notes from CHANGELOG.md" VERBATIM)

# The manual page carries the version and names the site, where there is
# one; installed compressed, as man reads it.
set(MAN_HOMEPAGE ".\\\" No site is named.")
if(ORBILUX_HOMEPAGE)
  string(REPLACE "-" "\\-" man_address "${ORBILUX_HOMEPAGE}")
  set(MAN_HOMEPAGE ".PP\nThe project's site flies the demo in a browser; its releases for Debian and\nWindows, the single-file page and this manual are on its\n.UR ${man_address}/download.html\ndownload page\n.UE .")
endif()
configure_file(packaging/orbilux.6.in "${ORBILUX_DATA_DIR}/orbilux.6.in" @ONLY)
# Its list of hosts, its OPTIONS and its FILES' entry of the outputs come
# from the tables of hosts, options and outputs, as --help does.
add_executable(orbilux_manpage tools/manpage.cpp)
target_link_libraries(orbilux_manpage PRIVATE orbilux_options orbilux_warnings)
add_custom_command(OUTPUT "${ORBILUX_DATA_DIR}/orbilux.6"
  COMMAND orbilux_manpage "${ORBILUX_DATA_DIR}/orbilux.6.in" "${ORBILUX_DATA_DIR}/orbilux.6"
  DEPENDS orbilux_manpage "${ORBILUX_DATA_DIR}/orbilux.6.in"
  COMMENT "The manual page, its options from the table of options" VERBATIM)
set(man_page_gz "${ORBILUX_DATA_DIR}/orbilux.6.gz")
add_custom_command(OUTPUT "${man_page_gz}"
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh "${ORBILUX_DATA_DIR}/orbilux.6" "${man_page_gz}"
  DEPENDS "${ORBILUX_DATA_DIR}/orbilux.6" VERBATIM)

add_custom_target(orbilux_install_data ALL
  DEPENDS ${icon_files} "${icon_svg}" "${metainfo}" "${debian_changelog}" "${man_page_gz}")

install(TARGETS orbilux RUNTIME DESTINATION "${ORBILUX_INSTALL_BINDIR}")
# A stripped install (the package's) also drops the compilers' version notes,
# as Debian's own packages do.
if(CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ORBILUX_INSTALL_BINDIR}/orbilux\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()
install(FILES "${man_page_gz}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "packaging/${ORBILUX_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
# The copyright file names the site the source is published on, where there is one.
set(COPYRIGHT_SOURCE "")
if(ORBILUX_HOMEPAGE)
  set(COPYRIGHT_SOURCE "Source: ${ORBILUX_HOMEPAGE}\n")
endif()
configure_file(packaging/copyright.in "${ORBILUX_DATA_DIR}/copyright" @ONLY)
install(FILES LICENSE CHANGELOG.md "${ORBILUX_DATA_DIR}/copyright" "${debian_changelog}"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}")
# Lintian's overrides belong to the Debian package alone: CPack adds them
# (orbilux_cpack.cmake), cmake --install does not.
set(ORBILUX_DEBIAN_ONLY_DIR "${CMAKE_BINARY_DIR}/generated/debian-only")
configure_file(packaging/lintian-overrides "${ORBILUX_DEBIAN_ONLY_DIR}/orbilux" COPYONLY)
# The web page in one file, which opens from disk in a browser, and its
# captures and video recorder beside it, where the web preset has built them
# before: the package holds them then, and builds without them otherwise.
set(ORBILUX_WEB_PAGE "${PROJECT_SOURCE_DIR}/build/web/site/orbilux.html" CACHE FILEPATH
  "The single-file web page (orbilux.html) installed to share/orbilux where it exists")
get_filename_component(web_page_dir "${ORBILUX_WEB_PAGE}" DIRECTORY)
install(FILES "${ORBILUX_WEB_PAGE}" "${web_page_dir}/capture.single.js" "${web_page_dir}/video.js"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/orbilux" OPTIONAL)
# Key scripts of sample flights.
file(GLOB ORBILUX_FLIGHTS CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/share/flights/*.keys")
if(ORBILUX_FLIGHTS)
  install(FILES ${ORBILUX_FLIGHTS} DESTINATION "${CMAKE_INSTALL_DATADIR}/orbilux/flights")
endif()

include(cmake/orbilux_cpack.cmake)
