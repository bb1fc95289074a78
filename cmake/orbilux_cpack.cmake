# The Debian package (cpack -G DEB; scripts/package runs it): everything the
# installation puts under /usr, its dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbilux)
set(CPACK_PACKAGE_VENDOR "The Orbilux developers")
set(CPACK_PACKAGE_CONTACT "${ORBILUX_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "1990s DOS wireframe flight demo, re-created")
set(CPACK_PACKAGE_DESCRIPTION
  "Orbilux v.1b is a real-time wireframe flight demo of the early 1990s for a\n"
  "DOS PC with an EGA or VGA display, re-created so that it runs exactly as it\n"
  "did: the same integer arithmetic, the same 640x350 16-colour picture drawn\n"
  "on two pages, the same frame-rate readout from the 18.2 Hz timer tick.\n"
  "It runs in a window (SDL2), in a terminal, also over SSH, and headless,\n"
  "where a key script flies it and it writes traces, screenshots and\n"
  "animated recordings.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORBILUX_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORBILUX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# FFmpeg's libraries are loaded when a video is made, where dpkg-shlibdeps
# does not look.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ORBILUX_FFMPEG_DEPENDS}")
# Files and directories get the modes Debian expects (0644, 0755), not the
# build tree's.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Files of the package alone, beside what the installation puts there.
set(CPACK_INSTALLED_DIRECTORIES
  "${ORBILUX_DEBIAN_ONLY_DIR};${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")

include(CPack)
