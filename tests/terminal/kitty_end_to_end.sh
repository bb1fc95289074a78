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

# kitty with the program started by its interactive shell.
start_kitty() {
  write_shell_rc "$@"
  kitty --config NONE -o allow_remote_control=yes --listen-on "$socket" \
    -o remember_window_size=no -o initial_window_width=1000 -o initial_window_height=760 \
    -T "orbilux-e2e-$$" bash --rcfile "$work/rc" -i > /dev/null 2> "$work/emulator.err" &
  emulator_pid=$!
  wid=$(find_window "^orbilux-e2e-$$\$" 20)
  [[ -n $wid ]] || { fail "no kitty window"; return 1; }
  for _ in $(seq 50); do screen_text | grep -q 'Press any key' && break; sleep 0.1; done
  sleep 0.3
}

flight_case() {
  case=$1
  local readout=$2
  shift 2
  start_kitty "$@" || return
  shot "$wid" title
  expect_title_in_contrast title
  remote send-text x
  sleep 1.5
  shot "$wid" flight
  expect_craft_in_colour flight
  if [[ $readout == text ]]; then
    screen_text | head -1 | grep -Eq '^ *[0-9]{1,3}\.[0-9]{2}( |$)' ||
      fail "no frame-rate readout as text in the first row: \"$(screen_text | head -1)\""
  fi
  remote send-text q
  expect_clean_exit
  sleep 0.3
  screen_text | grep -qx 'See ya later!' || fail "no \"See ya later!\" after q"
  shot "$wid" after
  expect_own_background "$(bright_share after)" 0.9 dark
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
