# The site as an app: the manifest, the icons, a service worker that keeps the
# site for offline use, and the whole page in one file (orbilux.html) that
# opens from disk, where a browser will not load index.wasm beside the page.
set(site_source "${CMAKE_CURRENT_SOURCE_DIR}")

# The icons are cut from a frame the native program flies, so the native
# program is built here too, with this machine's own compiler.
include(ExternalProject)
set(native_dir "${CMAKE_BINARY_DIR}/native")
set(native_icon_dir "${native_dir}/generated/data/site")
set(site_icons icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)
list(TRANSFORM site_icons PREPEND "${native_icon_dir}/" OUTPUT_VARIABLE native_icons)
if(CMAKE_GENERATOR MATCHES "Make")
  set(native_build $(MAKE) orbilux_site_icons)  # joins this build's jobs
else()
  set(native_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target orbilux_site_icons)
endif()
ExternalProject_Add(orbilux_native
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${native_dir}"
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DORBILUX_TESTS=OFF -DORBILUX_BENCH=OFF
    -DORBILUX_WINDOW=OFF
  BUILD_COMMAND ${native_build}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${native_icons})

# The files the service worker keeps; it is written after them, named for the
# program's version and their contents, so that a new release, or any change
# to them, is a new service worker with a cache of its own; then minified.
set(site_files index.html index.js index.wasm index.simd.wasm capture.js capture.wasm video.js icon.svg
  manifest.webmanifest ${site_icons})
add_custom_target(orbilux_site ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${native_icons} "${ORBILUX_SITE_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${site_source}/manifest.webmanifest"
    "${ORBILUX_SITE_DIR}"
  COMMAND ${CMAKE_COMMAND} -DSITE=${ORBILUX_SITE_DIR} -DVERSION=${PROJECT_VERSION}
    "-DFILES=${site_files}" -DTEMPLATE=${site_source}/service_worker.js
    -DOUTPUT=${ORBILUX_SITE_DIR}/service_worker.js -P "${site_source}/service_worker.cmake"
  COMMAND ${ORBILUX_SITE_FILES} js "${ORBILUX_SITE_DIR}/service_worker.js"
  DEPENDS orbilux_web orbilux_web_simd orbilux_captures orbilux_video orbilux_native "${site_source}/manifest.webmanifest"
    "${site_source}/service_worker.js" "${site_source}/service_worker.cmake"
    "${site_files_script}"
  COMMENT "The site's icons, manifest and service worker" VERBATIM)

# The single file: the page's program again, linked with a shell whose block
# of the site's own files (the manifest, the icons, the note for a page
# opened from disk) gives way to the icon inline, then packed into one file
# with its wasm (site_files.mjs). Its captures are the file beside it,
# capture.single.js: inside, they would double its size.
file(READ "${site_source}/shell.html" shell_text)
file(READ "${site_source}/icon.svg" icon_text)
string(STRIP "${icon_text}" icon_text)
string(REPLACE "#" "%23" icon_text "${icon_text}")
string(REPLACE "<" "%3C" icon_text "${icon_text}")
string(REPLACE ">" "%3E" icon_text "${icon_text}")
string(REPLACE "\"" "'" icon_text "${icon_text}")
# The site's address (empty: there is none): the single file opened from
# disk shares links to the site's page there.
if(NOT DEFINED ORBILUX_HOMEPAGE)
  set(ORBILUX_HOMEPAGE "" CACHE STRING "The address of the site's page (empty: no site)")
endif()
set(site_address "${ORBILUX_HOMEPAGE}")
string(REPLACE "&" "&amp;" site_address "${site_address}")
string(REPLACE "\"" "&quot;" site_address "${site_address}")
string(REPLACE "<" "&lt;" site_address "${site_address}")
set(single_shell_text "${shell_text}")
foreach(block "site" "site-note" "downloads")
  if(block STREQUAL "site")
    set(instead "<link rel=\"icon\" href=\"data:image/svg+xml,${icon_text}\" type=\"image/svg+xml\">\n<meta name=\"orbilux-site\" content=\"${site_address}\">")
  else()
    set(instead "")
  endif()
  string(REGEX REPLACE "<!--${block}-->.*<!--/${block}-->\n?" "${instead}" replaced
    "${single_shell_text}")
  if(replaced STREQUAL single_shell_text)
    message(FATAL_ERROR "shell.html has no <!--${block}--> ... <!--/${block}--> block")
  endif()
  set(single_shell_text "${replaced}")
endforeach()
set(single_shell "${CMAKE_CURRENT_BINARY_DIR}/single_shell.html")
file(CONFIGURE OUTPUT "${single_shell}" CONTENT "${single_shell_text}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${site_source}/shell.html" "${site_source}/icon.svg")

orbilux_web_twin(orbilux_single)
get_target_property(single_options orbilux_single LINK_OPTIONS)
list(FILTER single_options EXCLUDE REGEX "^--shell-file=")
list(APPEND single_options "--shell-file=${single_shell}")
set_property(TARGET orbilux_single PROPERTY LINK_OPTIONS "${single_options}")
set_property(TARGET orbilux_single APPEND PROPERTY LINK_DEPENDS "${single_shell}")
add_dependencies(orbilux_single orbilux_captures_single)
set(single_dir "${CMAKE_CURRENT_BINARY_DIR}/single")
set_target_properties(orbilux_single PROPERTIES
  OUTPUT_NAME orbilux
  SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY "${single_dir}")
add_custom_command(TARGET orbilux_single POST_BUILD
  COMMAND ${ORBILUX_SITE_FILES} single "${single_dir}/orbilux.html"
    "${ORBILUX_SITE_DIR}/orbilux.html" VERBATIM)
