# Makes the release notes of the AppStream metadata and the Debian changelog
# from CHANGELOG.md, and refuses a CHANGELOG.md whose newest release is not
# the project's version. The metadata's screenshot takes its name and size
# from the PNG file published under that name.
#
#   cmake -DCHANGELOG=CHANGELOG.md -DVERSION=1.1.0 -DMAINTAINER="Name <address>"
#         -DHOMEPAGE=https://... -DMETAINFO_IN=x.metainfo.xml.in -DMETAINFO=x.metainfo.xml
#         -DDEBIAN_CHANGELOG=changelog.gz -DSCREENSHOT=docs/start-view.png
#         -P orbilux_changelog.cmake
#
# A release is a "## [VERSION] - YYYY-MM-DD" heading; other "## " headings
# (such as Unreleased) end a release and are left out. Under it, first a few
# lines for users, paragraphs apart by a blank line: the AppStream release
# notes, which software centres show. Then "### Group" headings and "- "
# items, an item going on in lines indented by two blanks: the Debian
# changelog. HOMEPAGE may be empty: the metadata then names no home page and
# no screenshot, which would be published there.
cmake_minimum_required(VERSION 3.25)

foreach(name CHANGELOG VERSION MAINTAINER HOMEPAGE METAINFO_IN METAINFO DEBIAN_CHANGELOG SCREENSHOT)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "orbilux_changelog.cmake needs -D${name}=...")
  endif()
endforeach()

# CMake lists split at ';', so the text keeps it as a stand-in while parsed.
string(ASCII 1 semicolon)
file(STRINGS "${CHANGELOG}" lines ENCODING UTF-8)
set(releaseCount 0)
set(inRelease FALSE)
set(lineNumber 0)
foreach(line IN LISTS lines)
  math(EXPR lineNumber "${lineNumber} + 1")
  string(REPLACE ";" "${semicolon}" line "${line}")
  if(inRelease AND line MATCHES "^##" AND NOT paragraph STREQUAL "")
    list(APPEND release${r}Summary "${paragraph}")
    set(paragraph "")
  endif()
  if(line MATCHES "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    set(r ${releaseCount})
    math(EXPR releaseCount "${releaseCount} + 1")
    set(release${r}Version "${CMAKE_MATCH_1}")
    set(release${r}Year "${CMAKE_MATCH_2}")
    set(release${r}Month "${CMAKE_MATCH_3}")
    set(release${r}Day "${CMAKE_MATCH_4}")
    set(release${r}Groups)
    set(release${r}Summary)
    set(release${r}Line ${lineNumber})
    set(inRelease TRUE)
    set(group "")
    set(paragraph "")
  elseif(line MATCHES "^## ")
    set(inRelease FALSE)
  elseif(inRelease AND group STREQUAL "" AND NOT line MATCHES "^(### |- |  )")
    # The summary: a blank line ends a paragraph.
    if(line STREQUAL "")
      if(NOT paragraph STREQUAL "")
        list(APPEND release${r}Summary "${paragraph}")
      endif()
      set(paragraph "")
    elseif(paragraph STREQUAL "")
      set(paragraph "${line}")
    else()
      set(paragraph "${paragraph} ${line}")
    endif()
  elseif(inRelease AND line MATCHES "^### +(.+)$")
    set(group "${CMAKE_MATCH_1}")
    list(APPEND release${r}Groups "${group}")
    set(release${r}Group${group}Items)
  elseif(inRelease AND line MATCHES "^- +(.+)$")
    if(group STREQUAL "")
      message(FATAL_ERROR "${CHANGELOG}:${lineNumber}: an item before any ### group")
    endif()
    list(APPEND release${r}Group${group}Items "${CMAKE_MATCH_1}")
  elseif(inRelease AND line MATCHES "^  +(.+)$")
    list(POP_BACK release${r}Group${group}Items last)
    list(APPEND release${r}Group${group}Items "${last} ${CMAKE_MATCH_1}")
  elseif(inRelease AND NOT line STREQUAL "")
    message(FATAL_ERROR "${CHANGELOG}:${lineNumber}: not a ### group, a - item or its "
      "indented continuation")
  endif()
endforeach()

if(inRelease AND NOT paragraph STREQUAL "")
  list(APPEND release${r}Summary "${paragraph}")
endif()
if(releaseCount EQUAL 0)
  message(FATAL_ERROR "${CHANGELOG}: no \"## [VERSION] - YYYY-MM-DD\" release")
endif()
math(EXPR last "${releaseCount} - 1")
foreach(r RANGE ${last})
  if(NOT release${r}Summary)
    message(FATAL_ERROR "${CHANGELOG}:${release${r}Line}: release ${release${r}Version} has no "
      "lines for users before its first ### group")
  endif()
endforeach()
if(NOT release0Version STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG}: the newest release is ${release0Version}, the project's "
    "version is ${VERSION}")
endif()

# Markdown to plain text: `code` and [text](link) keep their text.
function(plain_text out text)
  string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" text "${text}")
  string(REPLACE "`" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(xml_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# "  * " and the item's words, the lines at most 79 columns wide.
function(debian_item out text)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE " " ";" words "${text}")
  set(result "")
  set(current "  *")
  foreach(word IN LISTS words)
    string(LENGTH "${current} ${word}" width)
    if(width GREATER 79 AND NOT current MATCHES "^ +\\*?$")
      string(APPEND result "${current}\n")
      set(current "   ")
    endif()
    string(APPEND current " ${word}")
  endforeach()
  string(REPLACE "${semicolon}" ";" result "${result}${current}\n")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The weekday of a date (Sakamoto's method), for the changelog's RFC 5322 date.
function(weekday out year month day)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR monthIndex "${month} - 1")
  list(GET offsets ${monthIndex} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR index "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${index} name)
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

set(monthNames Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(releasesXml "")
set(debian "")
math(EXPR last "${releaseCount} - 1")
foreach(r RANGE ${last})
  set(v "${release${r}Version}")
  set(y "${release${r}Year}")
  set(m "${release${r}Month}")
  set(d "${release${r}Day}")
  string(APPEND releasesXml "    <release version=\"${v}\" date=\"${y}-${m}-${d}\">\n"
    "      <description>\n")
  foreach(paragraph IN LISTS release${r}Summary)
    string(REPLACE "${semicolon}" ";" paragraph "${paragraph}")
    plain_text(paragraph "${paragraph}")
    xml_escape(paragraphXml "${paragraph}")
    string(APPEND releasesXml "        <p>${paragraphXml}</p>\n")
  endforeach()
  string(APPEND debian "orbilux (${v}) unstable; urgency=medium\n\n")
  foreach(group IN LISTS release${r}Groups)
    foreach(item IN LISTS release${r}Group${group}Items)
      string(REPLACE "${semicolon}" ";" item "${item}")
      plain_text(item "${item}")
      debian_item(itemDebian "${group}: ${item}")
      string(APPEND debian "${itemDebian}")
    endforeach()
  endforeach()
  string(APPEND releasesXml "      </description>\n    </release>\n")
  math(EXPR monthIndex "${m} - 1")
  list(GET monthNames ${monthIndex} monthName)
  weekday(dayName ${y} ${m} ${d})
  # The file gives days only; the Debian changelog wants every entry later
  # than the one below it, so releases of one day are a second apart, in order.
  math(EXPR second "${last} - ${r}")
  math(EXPR hh "${second} / 3600")
  math(EXPR mm "${second} % 3600 / 60")
  math(EXPR ss "${second} % 60")
  foreach(part hh mm ss)
    string(LENGTH "${${part}}" width)
    if(width EQUAL 1)
      set(${part} "0${${part}}")
    endif()
  endforeach()
  string(APPEND debian
    "\n -- ${MAINTAINER}  ${dayName}, ${d} ${monthName} ${y} ${hh}:${mm}:${ss} +0000\n")
  if(r LESS last)
    string(APPEND debian "\n")
  endif()
endforeach()

# A PNG's width and height are the first fields of its IHDR chunk, right
# after the signature and the chunk's length and type.
file(READ "${SCREENSHOT}" png LIMIT 24 HEX)
string(LENGTH "${png}" pngLength)
if(pngLength LESS 48)
  message(FATAL_ERROR "${SCREENSHOT}: not a PNG file")
endif()
string(SUBSTRING "${png}" 0 16 signature)
string(SUBSTRING "${png}" 24 8 chunkType)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunkType STREQUAL "49484452")
  message(FATAL_ERROR "${SCREENSHOT}: not a PNG file")
endif()
string(SUBSTRING "${png}" 32 8 widthHex)
string(SUBSTRING "${png}" 40 8 heightHex)
math(EXPR SCREENSHOT_WIDTH "0x${widthHex}")
math(EXPR SCREENSHOT_HEIGHT "0x${heightHex}")
get_filename_component(SCREENSHOT_NAME "${SCREENSHOT}" NAME)

# The home page, and the screenshot published on it, where there is one.
set(HOMEPAGE_XML "")
if(NOT HOMEPAGE STREQUAL "")
  xml_escape(homepageXml "${HOMEPAGE}")
  string(APPEND HOMEPAGE_XML
    "  <url type=\"homepage\">${homepageXml}</url>\n"
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The craft turning, 30 frames after the start</caption>\n"
    "      <image type=\"source\" width=\"${SCREENSHOT_WIDTH}\" height=\"${SCREENSHOT_HEIGHT}\">"
    "${homepageXml}/screenshots/${SCREENSHOT_NAME}</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()

set(RELEASES "${releasesXml}")
file(READ "${METAINFO_IN}" template)
string(CONFIGURE "${template}" metainfoText @ONLY)
file(WRITE "${METAINFO}" "${metainfoText}")

file(WRITE "${DEBIAN_CHANGELOG}.txt" "${debian}")
execute_process(COMMAND gzip -9n -c INPUT_FILE "${DEBIAN_CHANGELOG}.txt"
  OUTPUT_FILE "${DEBIAN_CHANGELOG}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of ${DEBIAN_CHANGELOG} failed: ${status}")
endif()
file(REMOVE "${DEBIAN_CHANGELOG}.txt")
