#!/usr/bin/env bash
# The Windows program's window under Wine, on a private X server: a flight
# ends by its quit key with the farewell; the window opens with its title and
# carries the program's icon; keys sent to it steer and q quits with status 0; F12 saves a screenshot in the user's Pictures folder; the window's
# size is remembered under %LOCALAPPDATA%\orbilux; Ctrl+C at the console it was
# started from ends it as SIGINT does on Linux (status 130), its outputs put
# in place. Exits 77 without Xvfb, xdotool, xprop and script. Run alone (it
# writes in the prefix's user folders).
#   windows_window.sh WINE_RUN PROGRAM.exe SOURCE_DIR WORK_DIR CONSOLE_STOP.exe
set -uo pipefail
wine_run=$1 program=$2 source=$3 work=$4 console_stop=$5
for tool in Xvfb xdotool xprop script; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
# shellcheck source=../x_server.sh
source "$source/tests/x_server.sh"
start_xvfb "$work" 1280x1024x24 || { echo "Xvfb did not start"; exit 1; }
# Wine's own desktop process keeps the X server: it goes first.
stop_wine() { "$wine_run" wineserver -k; "$wine_run" wineserver -w; }
trap 'stop_wine; kill "$xvfb_pid" 2>/dev/null' EXIT
stop_wine
failures=0 checks=0
check() {
  local what=$1
  shift
  checks=$((checks + 1))
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
unix_folder() { "$wine_run" winepath -u "$("$wine_run" cmd /c "echo $1" | tr -d '\r')\\orbilux"; }
pictures=$(unix_folder '%USERPROFILE%\Pictures')
state=$(unix_folder '%LOCALAPPDATA%')
rm -rf "$pictures" "$state"

status=0
timeout 60 "$wine_run" "$program" --stats --keys "$source/share/flights/loop.keys" >"$work/out" \
  2>"$work/err" || status=$?
check "a flight in the window ends by its quit key" test "$status" = 0
check "with the farewell" grep -q "See ya later!" "$work/out"
# The figures end with the path that drew and why: a renderer only where its
# presents cost the CPU little, else the window surface (Wine's Direct3D
# here draws in software).
path=$(sed -n 's/^orbilux: frames .*, retrace [0-9.]* Hz, //p' "$work/err" | tr -d '\r')
path_named() {
  if [[ $path =~ ^window\ surface\ \(.+\)$ ]]; then return 0; fi
  [[ $path =~ ^[a-z0-9]+\ \(its\ presents\ took\ ([0-9.]+)\ ms\ of\ CPU\ time\ each\)$ ]] &&
    awk -v ms="${BASH_REMATCH[1]}" 'BEGIN { exit !(ms <= 2.0) }'
}
check "the path is named with why: a renderer whose presents cost little, or the window surface" \
  path_named
echo "the window's path: $path"

# A run that waits at the title for keys sent to its window, and records
# the keys it read.
timeout 60 "$wine_run" "$program" --remember-window --record-keys "$work/read.keys" \
  >"$work/out" 2>"$work/err" &
run=$!
window=$(find_window '^Orbilux v.1b' 90)
check "the window opens" test -n "$window"
if [[ -n $window ]]; then
  check "the window has the program's icon" bash -c \
    "xprop -id $window _NET_WM_ICON | grep -q 'CARDINAL'"
  sleep 1
  xdotool key --window "$window" F12
  for _ in $(seq 50); do compgen -G "$pictures/orbilux-*.png" >/dev/null && break; sleep 0.2; done
  check "F12 saves in the Pictures folder" test -n "$(compgen -G "$pictures/orbilux-*.png")"
  # Past the title, the arrows steer the craft.
  xdotool key --window "$window" x
  sleep 0.5
  for key in Up Up Left Left; do
    xdotool key --window "$window" "$key"
    sleep 0.2
  done
  xdotool key --window "$window" Escape
  sleep 0.5
  xdotool key --window "$window" q
fi
status=0
wait "$run" || status=$?
check "q quits with status 0" test "$status" = 0
check "the arrows sent reached the demo" bash -c \
  "grep -q ' up\$' '$work/read.keys' && grep -q ' left\$' '$work/read.keys'"
check "the window's size is remembered under %LOCALAPPDATA%" grep -q '^width = ' \
  "$state/window.conf"
rm -rf "$pictures" "$state"

# Ctrl+C at a console (script(1) gives Wine one) that the window was started
# from: the run ends with 128 + SIGINT, the recorded keys in place.
windows_path() { "$wine_run" winepath -w "$1"; }
keys_out=$work/stopped.keys
timeout 90 script -qec "'$wine_run' '$console_stop' 4 '$(windows_path "$program")' \
  --record-keys '$(windows_path "$work")\stopped.keys'" "$work/console" >/dev/null 2>&1
status=$?
check "Ctrl+C at the console ends the run with 130 (status $status)" test "$status" = 130
check "with the recorded keys in place" grep -q '^# orbilux' "$keys_out"
check "and no temporary file left" test -z "$(find "$work" -name '.stopped.keys.*')"
echo "$checks checks, $failures failed"
((failures == 0))
