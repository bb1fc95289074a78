#!/usr/bin/env bash
# The program in kitty on a private X server (software OpenGL): braille cells
# and the kitty graphics protocol. Each case checks screenshots (the title as
# light text on black, the craft's lines in colour), the frame-rate readout
# as real text in the cell modes, that kitty logged no synchronized-output
# fault and no sequence it could not parse, and that q leaves the shell as it was: "See ya later!", exit status
# 0, echo and line editing on.
# Usage: kitty_end_to_end.sh PATH/TO/orbilux
set -u
binary=$1
source "$(dirname "$0")/x_terminal_checks.sh" kitty
export LC_ALL=C.UTF-8
export LIBGL_ALWAYS_SOFTWARE=1
start_x

wid=""
socket="unix:$work/kitty.socket"
remote() { kitty @ --to "$socket" "$@"; }
screen_text() { remote get-text 2> /dev/null; }

# kitty with the program started by its interactive shell, under a title
# of its own.
started=0
start_kitty() {
  write_shell_rc "$@"
  started=$((started + 1))
  kitty --config NONE -o allow_remote_control=yes --listen-on "$socket" \
    -o remember_window_size=no -o initial_window_width=1000 -o initial_window_height=760 \
    -T "orbilux-e2e-$$-$started" bash --rcfile "$work/rc" -i > /dev/null 2> "$work/emulator.err" &
  emulator_pid=$!
  wid=$(find_window "^orbilux-e2e-$$-$started\$")
  [[ -n $wid ]] || { fail "no kitty window"; return 1; }
  screen_says 'Press any key' || { fail "no title screen's prompt in kitty"; return 1; }
}

# Waits up to ${X_WAIT_LIMIT:-60} s for kitty's screen to have a line
# matching the extended regular expression $1 (among its first $2 lines, all
# by default).
screen_says() {
  local deadline=$((SECONDS + ${X_WAIT_LIMIT:-60}))
  until screen_text | head -n "${2:-1000000}" | grep -Eq -- "$1"; do
    [[ $SECONDS -lt $deadline ]] || return 1
    sleep 0.1
  done
}

flight_case() {
  case=$1
  local readout=$2
  shift 2
  start_kitty "$@" || { stop_emulator; return; }
  shot_when "$wid" title title_in_contrast
  expect_title_in_contrast title
  remote send-text x
  shot_when "$wid" flight craft_in_colour
  expect_craft_in_colour flight
  if [[ $readout == text ]]; then
    screen_says '^ *[0-9]{1,3}\.[0-9]{2}( |$)' 1 ||
      fail "no frame-rate readout as text in the first row: \"$(screen_text | head -1)\""
  fi
  remote send-text q
  expect_clean_exit
  screen_says '^See ya later!$' || fail "no \"See ya later!\" after q"
  shot_when "$wid" after own_background 0.9 dark
  expect_own_background after 0.9 dark
  grep -q "Pending mode stop command" "$work/emulator.err" &&
    fail "synchronized output was ended where it was not begun"
  grep -q "PARSE ERROR" "$work/emulator.err" &&
    fail "kitty could not parse what it was sent: $(grep -m 3 "PARSE ERROR" "$work/emulator.err")"
  stop_emulator
}

flight_case "braille" text
flight_case "kitty graphics" pixels --cells pixels
grep -q "neither sixel" "$work/program.err" && fail "the kitty graphics protocol was not used"

end_cases "kitty end-to-end"
