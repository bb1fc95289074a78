#!/usr/bin/env bash
# The window under Xvfb, driven by xdotool: the title screen's text, the
# craft in its colours, the keypad with NumLock on, flight, a window fitted to
# the screen, and the ways out: q and the close button with exit 0, SIGTERM,
# SIGINT and SIGHUP as ended by that signal (128 + its number), each with the
# farewell line on stdout, and a recording a signal ended complete; and what
# the window tells the desktop: its class and its icon; the CRT look and its
# key. Skips (77) where Xvfb
# is not installed.
# Usage: window_end_to_end.sh ORBILUX SCREEN_CHECK ICON_DIR SIZE...
# (ICON_DIR holds the installed icon-SIZE.png of each size the window carries)
set -uo pipefail
orbilux=$1
check=$2
icon_dir=$3
shift 3
icon_sizes=("$@")

source "$(dirname "$0")/x_session.sh" import xprop
# The program names its window class unless the user named one for SDL.
unset SDL_VIDEO_X11_WMCLASS SDL_VIDEO_WAYLAND_WMCLASS

"$check" numlock on || fail "cannot lock NumLock"
xset q | grep -q "Num Lock: *on" || fail "NumLock is not on: $(xset q | grep -o 'Num Lock: *[a-z]*')"

settle=0.6
# SHAPE ARGS...: the window with --stats and ARGS, SHAPE naming the picture
# the checks expect.
start() {
  shift
  start_window --stats "$@"
}
expect() { "$check" "$@" || fail "check failed: $*"; }
# ended_well WHAT [STATUS]: exit status STATUS (default 0), the farewell and
# the figures.
ended_well() {
  expect_exit_status "${2:-0}" "$1"
  grep -qx "See ya later!" "$work/out" || fail "no farewell line on stdout after $1"
  grep -q "^orbilux: frames [0-9]*, missed retraces" "$work/err" || fail "no stats line after $1"
}

# The default window: 4:3, smooth.
start 4:3
shot_until title "$check" text "$work/title.ppm" 4:3 1 15 "Orbilux v.1b"
expect text "$work/title.ppm" 4:3 1 15 "Orbilux v.1b"
expect text "$work/title.ppm" 4:3 7 7 "Q...............Quits"
expect text "$work/title.ppm" 4:3 14 7 "Arrow keys......Controls the rotation of the craft"

# The desktop entry's id is the window's class (its StartupWMClass), and the
# window carries the program's icon at every size: the installed ones, pixel
# for pixel, smallest first (_NET_WM_ICON: for each, width, height, then ARGB
# from the top row).
class=$(xprop -id "$wid" WM_CLASS)
[[ $class == 'WM_CLASS(STRING) = "org.orbilux.Orbilux", "org.orbilux.Orbilux"' ]] ||
  fail "the window class is not the desktop entry's id: $class"
xprop -id "$wid" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //' |
  tr -d ' ' | tr ',' '\n' > "$work/icon.shown"
for size in "${icon_sizes[@]}"; do
  echo "$size"
  echo "$size"
  convert "$icon_dir/icon-$size.png" -depth 8 rgba:- | od -An -v -tu1 -w4 |
    awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'
done > "$work/icon.wanted"
cmp -s "$work/icon.shown" "$work/icon.wanted" ||
  fail "the window's icons are not the installed ones of ${icon_sizes[*]} pixels: $(head -c 80 "$work/icon.shown")"

xdotool key space
shot_until still1 "$check" colours "$work/still1.ppm" 4:3 7 8 4 9
expect colours "$work/still1.ppm" 4:3 7 8 4 9
sleep 0.3
shot still2
expect same "$work/still1.ppm" "$work/still2.ppm" 4:3

# With NumLock on the keypad types digits: 8 sets the view drifting, 5 stops
# it. (Off, they would be the up arrow, which turns the craft for good, and
# nothing.) Raw keycodes: xdotool would toggle NumLock for keypad keysyms.
xdotool keydown 80 keyup 80
shot_until drifting "$check" differ "$work/still2.ppm" "$work/drifting.ppm" 4:3
expect differ "$work/still2.ppm" "$work/drifting.ppm" 4:3
# Once 5 is taken the view stands still: two shots 0.3 s apart the same,
# looked for up to ${X_WAIT_LIMIT:-60} s.
xdotool keydown 84 keyup 84
shot stopped2
deadline=$((SECONDS + ${X_WAIT_LIMIT:-60}))
while
  cp "$work/stopped2.ppm" "$work/stopped1.ppm"
  sleep 0.3
  shot stopped2
  ! "$check" same "$work/stopped1.ppm" "$work/stopped2.ppm" 4:3 > /dev/null 2>&1 &&
    [[ $SECONDS -lt $deadline ]]
do :; done
expect same "$work/stopped1.ppm" "$work/stopped2.ppm" 4:3

xdotool key f Right
shot flying1
shot_until flying2 "$check" differ "$work/flying1.ppm" "$work/flying2.ppm" 4:3
expect differ "$work/flying1.ppm" "$work/flying2.ppm" 4:3

xdotool key q
ended_well "q"

# Whole multiples of square pixels: the text pixel for pixel; then the
# close button.
start square-integer --scale 1 --square-pixels --integer-scaling
shot exact
expect text "$work/exact.ppm" square-integer 1 15 "Orbilux v.1b"
expect text "$work/exact.ppm" square-integer 7 7 "Q...............Quits"
"$check" close "$wid" || fail "cannot press the close button"
ended_well "the close button"

# --scale 3 is taller than this 1280x1024 screen: the window shrinks to fit,
# keeping 4:3; integer scaling in it keeps the picture 4:3 too.
start 4:3-integer --scale 3 --integer-scaling
eval "$(xdotool getwindowgeometry --shell "$wid")"
[[ $WIDTH -le 1280 && $HEIGHT -le 1024 && $((WIDTH * 3)) -eq $((HEIGHT * 4)) ]] ||
  fail "--scale 3 gave a ${WIDTH}x${HEIGHT} window on a 1280x1024 screen"
shot fitted
expect text "$work/fitted.ppm" 4:3-integer 1 15 "Orbilux v.1b"
expect text "$work/fitted.ppm" 4:3-integer 14 7 "Arrow keys......Controls the rotation of the craft"
xdotool key space q
ended_well "q in a fitted window"

# The CRT look: the window opens at 2x (1280x960) for it, the picture 700
# rows, 2 a line, and the title says which monitor; Shift+F11 goes on to the
# other monitor, then to the sharp picture. A 640x480 window is too small for
# the look: it says so once on stderr and in the title.
window_title='^Orbilux v\.1b - CRT, crisp monitor$'
start 4:3 --look crt
eval "$(xdotool getwindowgeometry --shell "$wid")"
[[ $WIDTH == 1280 && $HEIGHT == 960 ]] || fail "--look crt opened a ${WIDTH}x${HEIGHT} window"
xdotool key shift+F11
[[ -n $(find_window '^Orbilux v\.1b - CRT, soft monitor$') ]] || fail "Shift+F11 did not give the soft monitor"
xdotool key shift+F11
[[ -n $(find_window '^Orbilux v\.1b$') ]] || fail "Shift+F11 did not give the sharp picture"
grep -q "too small for the CRT look" "$work/err" && fail "a 1280x960 window was said too small"
xdotool key space q
ended_well "q after the looks"
window_title='^Orbilux v\.1b - sharp: too small for the CRT look$'
start 4:3 --scale 1 --look crt
xdotool key space q
ended_well "q in a window too small for the look"
[[ $(grep -c "^orbilux: the picture is too small for the CRT look" "$work/err") == 1 ]] ||
  fail "the window too small for the look did not say so once: $(cat "$work/err")"
window_title='^Orbilux v\.1b$'

# SIGTERM and SIGHUP in flight: each ends the run as q does, then the
# program as that signal would.
for signal in TERM HUP; do
  start 4:3
  xdotool key space
  sleep 0.4
  kill "-$signal" "$app_pid"
  ended_well "SIG$signal" $((128 + $(kill -l "$signal")))
done

# A script's background job is started with SIGINT ignored, and it stays
# ignored; started with it caught, SIGINT ends the run as the others do.
start 4:3
kill -INT "$app_pid"
sleep 0.4
kill -0 "$app_pid" 2> /dev/null || fail "an ignored SIGINT ended the run"
xdotool key space q
ended_well "q after an ignored SIGINT"
plain=$orbilux
orbilux=$work/interruptible
printf '#!/bin/sh\nexec env --default-signal=INT "%s" "$@"\n' "$plain" > "$orbilux"
chmod +x "$orbilux"
start 4:3
xdotool key space
sleep 0.4
kill -INT "$app_pid"
ended_well "SIGINT" 130
orbilux=$plain

# SIGTERM during a recording: the GIF is complete (its trailer, and whole to
# a decoder) before the program ends by the signal.
window_title='^Orbilux v\.1b \[recording\]$'
start 4:3 --record "$work/ended.gif"
xdotool key space f Right
sleep 1
kill -TERM "$app_pid"
ended_well "SIGTERM while recording" 143
[[ $(tail -c 1 "$work/ended.gif" | od -An -tx1 | tr -d ' ') == 3b ]] ||
  fail "the recording a signal ended has no GIF trailer"
if command -v gifsicle > /dev/null; then
  gifsicle --info "$work/ended.gif" > /dev/null 2>&1 || fail "gifsicle cannot read the recording"
fi
frames=$(identify "$work/ended.gif" 2> /dev/null | wc -l)
[[ $frames -gt 1 ]] || fail "the recording a signal ended holds $frames frames"
[[ -z $(find "$work" -name '.ended.gif.*') ]] || fail "the recording left its temporary file"
echo "window end-to-end: all checks passed"
