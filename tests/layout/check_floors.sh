#!/usr/bin/env bash
# The source tree is built in floors (src/floors.txt maps each folder to its
# floor): a file includes only files of its own floor or of floors below it,
# and no host (a folder under hosts/) includes another. Every .h and .cpp
# must lie in a mapped folder. Prints each include that breaks this and fails
# if there is one.
set -euo pipefail
src=${1:-"$(dirname "$0")/../../src"}
cd "$src"

declare -A floor_of
while read -r floor path _; do
  [[ $floor =~ ^[0-9]+$ && $path != - ]] || continue
  floor_of[$path]=$floor
done <floors.txt

# A folder's own line, else that of its parent's /* (every folder of
# hosts/), else its parent's.
floor() {
  local path=$1
  while :; do
    [[ -n ${floor_of[$path]+x} ]] && { echo "${floor_of[$path]}"; return; }
    [[ $path == */* ]] || { echo ""; return; }
    [[ -d $path && -n ${floor_of[${path%/*}/*]+x} ]] && { echo "${floor_of[${path%/*}/*]}"; return; }
    path=${path%/*}
  done
}
host_of() { [[ $1 =~ ^hosts/([^/]+)/ ]] && echo "${BASH_REMATCH[1]}" || true; }

bad=0
while IFS= read -r file; do
  from=$(floor "$file")
  if [[ -z $from ]]; then
    echo "$file: in no floor (add its folder to floors.txt)"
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
    elif [[ -n $(host_of "$file") && -n $(host_of "$included") &&
      $(host_of "$file") != "$(host_of "$included")" ]]; then
      echo "$file includes $included, a file of another host"
      bad=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort)

# Every folder with sources is on the map, and every mapped folder exists.
for path in "${!floor_of[@]}"; do
  if [[ $path == */\* ]]; then
    compgen -G "$path/" > /dev/null || { echo "floors.txt maps $path, which holds no folder"; bad=1; }
  else
    [[ -e $path ]] || { echo "floors.txt maps $path, which does not exist"; bad=1; }
  fi
done

if ((bad)); then
  echo "floors: broken"
  exit 1
fi
echo "floors: every include goes down or stays on its floor"
