#!/usr/bin/env bash
# The source tree is built in floors, and a file includes only files of its
# own floor or of floors below it:
#    0 common/ os/                  fixed-width helpers, fixed texts, the error type, quoting;
#                                   what the program asks of the operating system
#    1 state/, platform/pc_services.h   the demo's records; what the core asks of its PC
#    2 model/ geometry/ display/ controls/   the demo's steps
#    3 shell/                       start-up, title screen, frame loop, quit
#    4 platform/pc/                 the emulated PC
#    5 picture/                     what the monitor shows, aspect and fit, palettes, changes
#    6 platform/replay/ options.h version_text.h   key sources, key replay and recording, outputs
#    7 session/ platform/host/      the one session every host runs through; host services
#    8 options/ config/ command_line.*   the table of options, the settings file, the command line
#    9 platform/window/ terminal/ headless/ web/ (every other folder of platform/)
#                                   the hosts; none includes another
#   10 main.cpp                     picks the host and runs the session on it
# Prints each include that breaks this and fails if there is one.
set -euo pipefail
src=${1:-"$(dirname "$0")/../../src"}
cd "$src"

floor() {
  case $1 in
    common/* | os/*) echo 0 ;;
    state/* | platform/pc_services.h) echo 1 ;;
    model/* | geometry/* | display/* | controls/*) echo 2 ;;
    shell/*) echo 3 ;;
    platform/pc/*) echo 4 ;;
    picture/*) echo 5 ;;
    platform/replay/* | options.h | host_rows.h | version_text.h) echo 6 ;;
    session/* | platform/host/*) echo 7 ;;
    options/* | config/* | command_line.*) echo 8 ;;
    # Every other folder of platform/ is a host.
    platform/*/*) echo 9 ;;
    main.cpp) echo 10 ;;
    *) echo "" ;;
  esac
}
host_of() { [[ $1 =~ ^platform/([^/]+)/ ]] && echo "${BASH_REMATCH[1]}" || true; }

bad=0
while IFS= read -r file; do
  from=$(floor "$file")
  if [[ -z $from ]]; then
    echo "$file: in no floor (add its folder to the floors)"
    bad=1
    continue
  fi
  while IFS= read -r included; do
    # Generated files (the font's glyphs) and headers found beside the file.
    [[ -e $included ]] || continue
    to=$(floor "$included")
    if [[ -z $to ]] || ((to > from)); then
      echo "$file (floor $from) includes $included (floor ${to:-none})"
      bad=1
    elif ((to == 9 && from == 9)) && [[ $(host_of "$file") != "$(host_of "$included")" ]]; then
      echo "$file includes $included, a file of another host"
      bad=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort)

if ((bad)); then
  echo "floors: broken"
  exit 1
fi
echo "floors: every include goes down or stays on its floor"
