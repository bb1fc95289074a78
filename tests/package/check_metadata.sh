#!/usr/bin/env bash
# Validates one kind of installed file with the tool Debian checks it with.
#   check_metadata.sh desktop FILE | appstream FILE | man FILE | icons DIR SIZE...
# Exit status 77 when the tool is not installed.
set -euo pipefail
kind=$1
shift

need() {
  command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed"; exit 77; }
}

case "$kind" in
  desktop)
    need desktop-file-validate
    out=$(desktop-file-validate "$1" 2>&1) || { echo "$out"; exit 1; }
    # Hints are fine; warnings and errors are not.
    if grep -Ev '^[^:]*: hint:' <<<"$out" | grep -q .; then echo "$out"; exit 1; fi
    ;;
  appstream)
    need appstreamcli
    appstreamcli validate --no-net --explain "$1"
    ;;
  man)
    need man
    need lexgrog
    warnings=$(MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
      echo "man --warnings:"
      echo "$warnings"
      exit 1
    fi
    # lexgrog is what mandb indexes the page with: its NAME line must parse.
    lexgrog "$1" | grep -q ': "orbilux - ' || { lexgrog "$1"; exit 1; }
    ;;
  icons)
    need file
    dir=$1
    shift
    for size in "$@"; do
      icon="$dir/icon-$size.png"
      info=$(file -b "$icon")
      [[ "$info" == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
        { echo "$icon: $info"; exit 1; }
    done
    ;;
  *)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
