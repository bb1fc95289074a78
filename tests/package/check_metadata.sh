#!/usr/bin/env bash
# Validates one kind of installed file with the tool Debian checks it with.
#   check_metadata.sh desktop FILE | appstream FILE [SCREENSHOT.png] | man FILE |
#     icons DIR SIZE...
# (appstream: the screenshot's size in FILE is the PNG's; icons: DIR holds
# icon-SIZE.png for each size, the largest last, and icon.svg)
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
    if [ $# -ge 2 ]; then
      need file
      size=$(file -b "$2" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/width="\1" height="\2"/p')
      [ -n "$size" ] || { echo "$2: $(file -b "$2")"; exit 1; }
      grep -q "<image type=\"source\" $size>.*/$(basename "$2")</image>" "$1" ||
        { echo "the screenshot is not given as $2 is, $size: $(grep '<image' "$1")"; exit 1; }
    fi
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
    # The scalable icon shows the same craft: nearly every lit pixel of the
    # largest PNG lies on (within 3 pixels of) a line of the SVG drawn as large.
    need convert
    largest=${*: -1}
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    convert "$dir/icon-$largest.png" -alpha extract -threshold 0 "$work/png.png"
    convert -background none "$dir/icon.svg" -resize "${largest}x$largest" -alpha extract \
      -threshold 50% -morphology Dilate Disk:3 "$work/svg.png"
    lit=$(convert "$work/png.png" -format '%[fx:mean]' info:)
    off=$(convert "$work/png.png" \( "$work/svg.png" -negate \) -compose multiply -composite \
      -format '%[fx:mean]' info:)
    awk -v lit="$lit" -v off="$off" 'BEGIN { exit !(lit > 0.01 && off < 0.03 * lit) }' ||
      { echo "icon.svg and icon-$largest.png differ: lit $lit, off the SVG's lines $off"; exit 1; }
    ;;
  *)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
