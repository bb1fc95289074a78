#!/usr/bin/env bash
# The program in Debian's xterm on a private X server, in its default black
# on white: as a VT340 with sixel graphics (--cells pixels) and as it starts
# by default (braille cells in 256 colours, and --cells pixels falling back
# to cells in 16). Each
# case checks screenshots (the title as light text on black, the craft's
# lines in colour) and that q leaves the shell as it was: exit status 0,
# echo and line editing on, the terminal's white background back.
# Usage: xterm_end_to_end.sh PATH/TO/orbilux
set -u
binary=$1
source "$(dirname "$0")/x_terminal_checks.sh" xterm
export LC_ALL=C.UTF-8
start_x

wid=""
started=0
# xterm with the program started by its interactive shell; $1: xterm's
# options, the rest: the program's. Each xterm has a title of its own.
start_xterm() {
  local options=$1
  shift
  write_shell_rc "$@"
  started=$((started + 1))
  # shellcheck disable=SC2086
  xterm $options -geometry 170x64 -fa 'DejaVu Sans Mono' -fs 8 -T "orbilux-e2e-$$-$started" \
    -e bash --rcfile "$work/rc" -i 2> "$work/emulator.err" &
  emulator_pid=$!
  wid=$(find_window "^orbilux-e2e-$$-$started\$")
  [[ -n $wid ]] || { fail "no xterm window"; return 1; }
  focus_window "$wid" || { fail "the xterm window was not mapped or took no focus"; return 1; }
}

key() { xdotool key "$@"; }

flight_case() {
  case=$1
  local options=$2
  shift 2
  start_xterm "$options" "$@" || { stop_emulator; return; }
  shot_when "$wid" title title_in_contrast
  expect_title_in_contrast title
  key x
  shot_when "$wid" flight craft_in_colour
  expect_craft_in_colour flight
  key q
  expect_clean_exit
  shot_when "$wid" after own_background 0.9 light
  expect_own_background after 0.9 light
  stop_emulator
}

# Large enough that a picture fitted only to the rows (1092x819) would be
# above xterm's largest sixel image and not show at all.
flight_case "vt340, sixel" "-ti vt340" --cells pixels
grep -q "neither sixel" "$work/program.err" && fail "sixel was not used: $(cat "$work/program.err")"

# 256 colours where TERM says so, 16 where it does not.
flight_case "default, braille, 256 colours" "-tn xterm-256color"

flight_case "default, pixels asked for" "" --cells pixels
count=$(grep -c "neither sixel nor the kitty graphics protocol" "$work/program.err")
[[ $count == 1 ]] || fail "the fallback to cells was said $count times on stderr, not once"

end_cases "xterm end-to-end"
