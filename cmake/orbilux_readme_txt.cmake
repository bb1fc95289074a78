# The README of the Windows zip: packaging/windows/README.txt.in with the
# program's own --help, as plain text with Windows' line ends.
#
#   cmake -DTEMPLATE=README.txt.in -DHELP=help.txt -DVERSION=1.1.0
#         -DHOMEPAGE=https://... -DOUTPUT=README.txt -P orbilux_readme_txt.cmake
cmake_minimum_required(VERSION 3.25)

foreach(name TEMPLATE HELP VERSION HOMEPAGE OUTPUT)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "orbilux_readme_txt.cmake needs -D${name}=...")
  endif()
endforeach()

file(READ "${HELP}" HELP)
string(REPLACE "\r" "" HELP "${HELP}")
if(NOT HELP MATCHES "^Usage: orbilux")
  message(FATAL_ERROR "${HELP}: not the program's --help")
endif()
set(HOMEPAGE_LINE "")
if(NOT HOMEPAGE STREQUAL "")
  set(HOMEPAGE_LINE "\nIts site flies it in a browser: ${HOMEPAGE}/\nReleases: ${HOMEPAGE}/download.html\n")
endif()
file(READ "${TEMPLATE}" text)
string(CONFIGURE "${text}" text @ONLY)
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
