#!/usr/bin/env bash
# The program in a real terminal: a tmux pane on a private tmux server. Checks
# the title screen, the picture, keys, the frame-rate readout as text in
# every cell kind, and that every way out (q, SIGTERM, Ctrl-C, Ctrl-Z and
# resume, a resize in flight) leaves "See ya later!" and a terminal with echo
# and line editing back on; the exit status is 0, or after a signal (Ctrl-C
# is SIGINT) 128 + its number.
# Usage: terminal_end_to_end.sh PATH/TO/orbilux
set -u
binary=$1

server="orbilux-test-$$"
source "$(dirname "$0")/tmux_pane.sh"
trap 't kill-server 2> /dev/null' EXIT

# The picture without its top rows, where the frame-rate readout changes.
picture() { screen | tail -n +6; }

# Up to the picture: the title rows, then a key, then braille cells.
start_flight() {
  run_in_pane
  wait_for 'Orbilux v\.1b' || fail "no title row"
  wait_for 'Press any key to begin' || fail "no start prompt"
  t send-keys -t e2e x
  wait_picture || fail "no braille picture after a key"
}

# After the program ended: the farewell, exit status $1 (default 0), and the
# terminal as found.
check_ended() {
  expect_exit "${1:-0}" || return
  screen | grep -q 'See ya later!' || fail "no \"See ya later!\" in the pane"
  expect_line_modes
}

case="quit with q"
start_flight
before=$(picture); sleep 0.5
[ "$(picture)" = "$before" ] || fail "the picture moves with no key pressed"
t send-keys -t e2e F F F Right Up
deadline=$((SECONDS + ${TMUX_WAIT_LIMIT:-60}))
while [ "$(picture)" = "$before" ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
[ "$(picture)" != "$before" ] || fail "F and the arrows did not change the picture"
t send-keys -t e2e q
check_ended

case="SIGTERM in flight"
start_flight
t send-keys -t e2e F Left
sleep 0.3
kill -TERM "$(program_pid)"
check_ended 143

# A program that Ctrl-C ended ends the shell's command line with it, as an
# interrupt should: the status is asked for on the next line.
case="Ctrl-C in flight"
start_flight
t send-keys -t e2e C-c
wait_for 'See ya later!' || fail "no farewell after Ctrl-C"
wait_for '^\$ ?$' || fail "no shell prompt after Ctrl-C"
screen | grep -q 'EXIT=' && fail "the shell went on with its line after Ctrl-C"
t send-keys -t e2e 'echo "EXIT=$?"' Enter
check_ended 130

case="resize in flight"
start_flight
t resize-window -t e2e -x 80 -y 30
# The picture laid out again for 80x30: its last row and widest line in it.
laid_out() {
  rows=$(braille_lines | tail -1 | cut -d: -f1)
  widest=0
  while IFS= read -r line; do
    [ "${#line}" -gt "$widest" ] && widest=${#line}
  done < <(screen)
  [ "${rows:-99}" -le 30 ] && [ "$widest" -le 80 ] && [ "$(braille)" -gt 5 ]
}
deadline=$((SECONDS + ${TMUX_WAIT_LIMIT:-60}))
until laid_out || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
laid_out ||
  fail "the picture was not laid out again for 80x30 (last row ${rows:-none}, width $widest)"
t send-keys -t e2e q
check_ended

case="Ctrl-Z, then fg"
start_flight
t send-keys -t e2e C-z
wait_for 'Stopped' || fail "Ctrl-Z did not stop the program"
ask_line_modes && { line_modes_on || fail "terminal not restored while stopped"; }
t send-keys -t e2e "clear; fg; echo \"EXIT=\$?\"" Enter
wait_picture || fail "no picture after fg"
t send-keys -t e2e q
check_ended

# Every cell kind shows the frame-rate readout as text, not as dots.
for kind in sextant halfblock ascii; do
  case="readout in $kind cells"
  run_in_pane --cells "$kind"
  wait_for 'Press any key to begin' || fail "no start prompt"
  t send-keys -t e2e x
  wait_for '^ *[0-9]{1,3}\.[0-9]{2}( |$)' || fail "no frame-rate readout as text: \"$(screen | head -1)\""
  t send-keys -t e2e q
  check_ended
done

end_cases
