#!/usr/bin/env bash
# The program in a real terminal: a tmux pane on a private tmux server. Checks
# the title screen, the picture, keys, the frame-rate readout as text in
# every cell kind, and that every way out (q, SIGTERM, Ctrl-C, Ctrl-Z and
# resume, a resize in flight) leaves "See ya later!", exit status 0 and a
# terminal with echo and line editing back on.
# Usage: terminal_end_to_end.sh PATH/TO/orbilux
set -u
binary=$1
command -v tmux > /dev/null || { echo "tmux is not installed: skipped"; exit 77; }

export LC_ALL=C.UTF-8
server="orbilux-test-$$"
source "$(dirname "$0")/tmux_pane.sh"
trap 't kill-server 2> /dev/null' EXIT

failures=0
fail() {
  echo "FAIL ($case): $*"
  echo "--- pane:"
  t capture-pane -p -t e2e
  echo "---"
  failures=$((failures + 1))
}
# The picture without its top rows, where the frame-rate readout changes.
picture() { screen | tail -n +6; }

# A fresh shell in a 120x45 pane for each case.
start_pane() {
  t kill-session -t e2e 2> /dev/null
  t new-session -d -s e2e -x 120 -y 45 "env PS1='$ ' bash --norc --noprofile -i"
  t set-option -t e2e window-size manual > /dev/null
  wait_for '\$' || fail "no shell prompt"
  t send-keys -t e2e "clear; '$binary' --terminal $*; echo \"EXIT=\$?\"" Enter
}

# Up to the picture: the title rows, then a key, then braille cells.
start_flight() {
  start_pane
  wait_for 'Orbilux v\.1b' || fail "no title row"
  wait_for 'Press any key to begin' || fail "no start prompt"
  t send-keys -t e2e x
  for _ in $(seq 50); do
    [ "$(braille)" -gt 5 ] && return 0
    sleep 0.1
  done
  fail "no braille picture after a key"
}

# After the program ended: the farewell, exit 0, and the terminal as found.
check_ended() {
  wait_for 'EXIT=[0-9]+' || { fail "the program did not end"; return; }
  screen | grep -q 'See ya later!' || fail "no \"See ya later!\" in the pane"
  screen | grep -q 'EXIT=0' || fail "exit status not 0: $(screen | grep -o 'EXIT=[0-9]*')"
  ask_line_modes || { fail "no stty answer"; return; }
  line_modes_on || fail "echo and icanon not back on: $(screen | grep MODES)"
}

case="quit with q"
start_flight
before=$(picture); sleep 0.5
[ "$(picture)" = "$before" ] || fail "the picture moves with no key pressed"
t send-keys -t e2e F F F Right Up
sleep 1
[ "$(picture)" != "$before" ] || fail "F and the arrows did not change the picture"
t send-keys -t e2e q
check_ended

case="SIGTERM in flight"
start_flight
t send-keys -t e2e F Left
sleep 0.3
kill -TERM "$(program_pid)"
check_ended

case="Ctrl-C in flight"
start_flight
t send-keys -t e2e C-c
check_ended

case="resize in flight"
start_flight
t resize-window -t e2e -x 80 -y 30
sleep 0.5
rows=$(braille_lines | tail -1 | cut -d: -f1)
widest=0
while IFS= read -r line; do
  [ "${#line}" -gt "$widest" ] && widest=${#line}
done < <(screen)
[ "${rows:-99}" -le 30 ] && [ "$widest" -le 80 ] && [ "$(braille)" -gt 5 ] ||
  fail "the picture was not laid out again for 80x30 (last row ${rows:-none}, width $widest)"
t send-keys -t e2e q
check_ended

case="Ctrl-Z, then fg"
start_flight
t send-keys -t e2e C-z
wait_for 'Stopped' || fail "Ctrl-Z did not stop the program"
ask_line_modes && { line_modes_on || fail "terminal not restored while stopped"; }
t send-keys -t e2e "clear; fg; echo \"EXIT=\$?\"" Enter
for _ in $(seq 50); do
  [ "$(braille)" -gt 5 ] && break
  sleep 0.1
done
[ "$(braille)" -gt 5 ] || fail "no picture after fg"
t send-keys -t e2e q
check_ended

# Every cell kind shows the frame-rate readout as text, not as dots.
for kind in sextant halfblock ascii; do
  case="readout in $kind cells"
  start_pane --cells "$kind"
  wait_for 'Press any key to begin' || fail "no start prompt"
  t send-keys -t e2e x
  wait_for '^ *[0-9]{1,3}\.[0-9]{2}( |$)' || fail "no frame-rate readout as text: \"$(screen | head -1)\""
  t send-keys -t e2e q
  check_ended
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all cases passed"
