#!/usr/bin/env bash
# Validates one kind of installed file with the tool Debian checks it with.
#   check_metadata.sh desktop FILE | appstream FILE [SCREENSHOT.png] | man FILE |
#     icons DIR SIZE...
# (appstream: the screenshot's size in FILE is the PNG's; icons: DIR holds
# icon-SIZE.png for each size, the largest last, and icon.svg; the sizes of
# 48 pixels and below read on light and dark panels; small-icon FILE SIZE:
# that check of one icon)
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
    need mandoc
    warnings=$(MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
      echo "man --warnings:"
      echo "$warnings"
      exit 1
    fi
    # The page is made at build time (its options from the table): mandoc's
    # lint, to its style messages, finds nothing in it.
    lint=$(mandoc -T lint -W style "$1" 2>&1) || { echo "mandoc -T lint:"; echo "$lint"; exit 1; }
    [ -z "$lint" ] || { echo "mandoc -T lint:"; echo "$lint"; exit 1; }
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
      if [ "$size" -le 48 ]; then "$0" small-icon "$icon" "$size"; fi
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
  small-icon)
    # An icon of a title bar or a panel: the craft's edge, every opaque pixel
    # beside a clear one, is black, so the craft stands out on a light panel;
    # its lines, every other opaque pixel, are bright (a channel at 0xAA or
    # more), so they stand out on a dark one; the craft spans half the icon's
    # width at least; and at 24 pixels and below each line pixel lies in a
    # 2x2 block of line pixels: the lines are two pixels thick.
    need convert
    convert "$1" -depth 8 txt:- | awk -v size="$2" -v icon="$1" '
      function hex(text,   i, n) {
        n = 0
        for (i = 1; i <= length(text); i++) n = n * 16 + index("0123456789abcdef", tolower(substr(text, i, 1))) - 1
        return n
      }
      NR > 1 {
        split($1, at, /[,:]/)
        for (i = 2; i <= NF; i++) if ($i ~ /^#/) rgba = substr($i, 2)
        if (length(rgba) == 6) rgba = rgba "FF"
        a = hex(substr(rgba, 7, 2))
        bright = 0
        for (c = 1; c <= 5; c += 2) if (hex(substr(rgba, c, 2)) >= 170) bright = 1
        black = substr(rgba, 1, 6) == "000000"
        kind[at[1], at[2]] = a == 0 ? "clear" : black ? "edge" : bright ? "line" : "dim"
      }
      function wrong(what) { print icon ": " what; if (++bad >= 5) exit 1 }
      function is(x, y, k) { return x >= 0 && y >= 0 && x < size && y < size && kind[x, y] == k }
      END {
        left = size; right = -1
        for (y = 0; y < size; y++) for (x = 0; x < size; x++) {
          k = kind[x, y]
          if (k == "clear") continue
          if (k == "dim") wrong("a dim pixel at " x "," y)
          if (k == "line") {
            if (x < left) left = x
            if (x > right) right = x
            for (dy = -1; dy <= 1; dy++) for (dx = -1; dx <= 1; dx++)
              if (is(x + dx, y + dy, "clear") || x + dx < 0 || y + dy < 0 || x + dx >= size || y + dy >= size)
                wrong("a line pixel at " x "," y " on the edge, with no outline")
            if (size <= 24) {
              block = 0
              for (oy = -1; oy <= 0; oy++) for (ox = -1; ox <= 0; ox++)
                if (is(x + ox, y + oy, "line") && is(x + ox + 1, y + oy, "line") &&
                    is(x + ox, y + oy + 1, "line") && is(x + ox + 1, y + oy + 1, "line")) block = 1
              if (!block) wrong("a line one pixel thin at " x "," y)
            }
          }
        }
        if (right - left + 1 < size / 2) wrong("the craft spans " right - left + 1 " pixels")
        exit bad > 0
      }' || exit 1
    ;;
  *)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
