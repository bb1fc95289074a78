#!/usr/bin/env bash
# Every mistake on the command line is one line on stderr, "orbilux: " and the
# option with what is wrong, and exit status 2; --help fits 80 columns.
set -u
orbilux=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# ARGUMENTS (shell words) | the whole of stderr
while IFS='|' read -r words want; do
  [ -z "$words" ] && continue
  eval "arguments=($words)"
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$orbilux" "${arguments[@]}" < /dev/null 2>&1 > /dev/null)
  rc=$?
  [ "$rc" -eq 2 ] || fail "$words: exit $rc, not 2 ($err)"
  [ "$err" = "orbilux: $want" ] || fail "$words: said \"$err\", not \"orbilux: $want\""
done <<'CASES'
--scale abc|--scale: "abc" is not a whole number from 1 to 8
--scale 0|--scale: "0" is not a whole number from 1 to 8
--scale 2.5|--scale: "2.5" is not a whole number from 1 to 8
--scale|--scale: needs a value
--scale 2 --scale 3|--scale: given more than once
--scale=|--scale: the value is empty
--headless --frames 0x10|--frames: "0x10" is not a whole number from 0 to 1000000000
--headless --frames -1|--frames: "-1" is not a whole number from 0 to 1000000000
--headless --frames 1000000001|--frames: "1000000001" is not a whole number from 0 to 1000000000
--headless --frames 1e400|--frames: "1e400" is not a whole number from 0 to 1000000000
--headless --frames 99999999999999999999999999|--frames: "99999999999999999999999999" is not a whole number from 0 to 1000000000
--headless --frames 1 --trace ""|--trace: the value is empty
--headless --frames 1 --screenshot=|--screenshot: the value is empty
--trace= --headless --frames 1|--trace: the value is empty
--headless --keys ""|--keys: the value is empty
--headless --frames 1 --record ""|--record: the value is empty
--cells ""|--cells: the value is empty
--refresh fast|--refresh: "fast" is not "host" or a rate from 1 to 1000 (hertz)
--refresh 0x46|--refresh: "0x46" is not "host" or a rate from 1 to 1000 (hertz)
--refresh 2000|--refresh: "2000" is not "host" or a rate from 1 to 1000 (hertz)
--headless --refresh host --frames 1|--refresh: "host" needs a window; give a rate in hertz
--cells dots|--cells: "dots" is not one of braille, sextant, halfblock, ascii, pixels
--look crt --monitor bright|--monitor: "bright" is not one of crisp, soft
--headless --window|--headless: cannot go with --window (one host a run)
--window --terminal|--terminal: cannot go with --window (one host a run)
--window --keys -|--keys: - (standard input) needs --headless; name a file
--frames 3|--frames: needs --headless
--headless --frames 1 --screenshot end.jpg|--screenshot: "end.jpg": the name must end in .png
--headless --frames 1 --record flight.png|--record: "flight.png": the name must end in .gif, .webm or .mp4
--headless --frames 1 --record flight.avi|--record: "flight.avi": the name must end in .gif, .webm or .mp4
--headless --frames 1 --record - --capture-format mp4|--record: an MP4 cannot go to standard output (it is finished by writing back at its start): name a file, or record a WebM
--headless --frames 1 --record /dev/stdout --capture-format mp4|--record: an MP4 cannot go to standard output (it is finished by writing back at its start): name a file, or record a WebM
--headless --frames 1 --record flight.mp4 --capture-scale 3|--capture-scale: an MP4 keeps colour at half the resolution, so its scale is even (2, 4, 6 or 8): a line one pixel wide then keeps its colour
--capture-format mp4 --capture-scale 1|--capture-scale: an MP4 keeps colour at half the resolution, so its scale is even (2, 4, 6 or 8): a line one pixel wide then keeps its colour
--headless --frames 1 --capture-scale 9|--capture-scale: "9" is not a whole number from 1 to 8
--capture-format avi|--capture-format: "avi" is not gif, webm or mp4
--headless --frames 1 --record flight.gif --video-rate 60|--video-rate: a GIF keeps the clock's hundredths of a second; record a .webm or .mp4
--terminal --loop|--loop: needs --keys
--headless --keys k --loop|--loop: not with --headless (the run would never end)
--window --keys k --loop --trace t|--loop: cannot go with --trace (it holds one run)
--terminal --screenshot-dir d|--screenshot-dir: only for the window, not with --terminal
--headless --frames 1 --remember-window|--remember-window: only for the window, not with --headless
--headless --frames 1 --scale 2|--scale: only for the window, not with --headless
--terminal --fullscreen|--fullscreen: only for the window, not with --terminal
--window --cells ascii|--cells: only for the terminal, not with --window
--headless --frames 1 --stats|--stats: not with --headless (a headless run's clock is virtual)
--headless --uncapped --frames 9 --record r.gif|--record: cannot go with --uncapped (an uncapped run has no timing to record)
--headless=yes|--headless: takes no value
--fly|unrecognized option "--fly" (--help lists them)
--fly=high|unrecognized option "--fly" (--help lists them)
-x|unrecognized option "-x" (--help lists them)
now|unexpected argument "now" (options start with --)
-- --headless|unexpected argument "--headless" (options start with --)
--scale $'\e]0;owned\a'|--scale: "\x1B]0;owned\x07" is not a whole number from 1 to 8
CASES

help=$("$orbilux" --help)
[ $? -eq 0 ] || fail "--help did not exit 0"
wide=$(awk 'length($0) > 80' <<< "$help")
[ -z "$wide" ] || fail "--help lines wider than 80 columns: $wide"
for option in --window --terminal --headless --refresh --uncapped --keys --frames --trace \
    --screenshot --record --scale --integer-scaling --square-pixels --fullscreen --cells \
    --stats --verbose --help --version; do
  grep -q -- "^  .*$option" <<< "$help" || fail "--help does not list $option"
done
for option in --refresh --keys --frames --trace --screenshot --record --scale --cells; do
  # The default is on the option's line or the line that continues it.
  grep -A1 -- "^  $option" <<< "$help" | grep -q "default:" || fail "--help gives no default of $option"
done
grep -q "^Keys while flying:" <<< "$help" || fail "--help does not list the keys"
[ "$(grep -c '^  orbilux ' <<< "$help")" -ge 2 ] || fail "--help shows fewer than two examples"

version=$("$orbilux" --version)
[[ "$version" =~ ^orbilux\ [0-9]+\.[0-9]+ ]] || fail "--version said \"$version\""

[ "$failures" -eq 0 ] || exit 1
echo PASS
