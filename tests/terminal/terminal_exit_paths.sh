#!/usr/bin/env bash
# The ways the program ends in a terminal other than q, in a tmux pane on a
# private tmux server:
#  - each signal whose default action ends a process: the alternate screen
#    left, the cursor shown, echo and line editing back on, then the death by
#    that signal (exit status 128 + its number);
#  - SIGTERM while the terminal has stopped reading (the tmux server
#    stopped): the program is gone within a second, and when the terminal
#    reads again soon enough, the restore and the farewell reach it and the
#    program ends by SIGTERM (143); when it does not, exit status 1 says
#    what was lost.
# Usage: terminal_exit_paths.sh PATH/TO/orbilux
set -u
binary=$1

server="orbilux-exit-$$"
source "$(dirname "$0")/tmux_pane.sh"
server_pid=""
cleanup() {
  [[ -n $server_pid ]] && kill -CONT "$server_pid" 2> /dev/null
  t kill-server 2> /dev/null
}
trap cleanup EXIT

pane() { t display-message -p -t e2e "$1"; }

start_flight() {
  run_in_pane
  wait_for 'Press any key to begin' || fail "no start prompt"
  t send-keys -t e2e x
  wait_picture || fail "no braille picture after a key"
}

# The terminal as the program found it, and the exit status $1.
expect_restored() {
  expect_exit "$1" || return
  [[ $(pane '#{alternate_on}') == 0 ]] || fail "the alternate screen is still on"
  [[ $(pane '#{cursor_flag}') == 1 ]] || fail "the cursor is still hidden"
  expect_line_modes
}

for signal in USR1 USR2 PIPE ALRM XCPU XFSZ VTALRM PROF; do
  case="SIG$signal in flight"
  start_flight
  pid=$(program_pid)
  kill "-$signal" "$pid"
  expect_restored $((128 + $(kill -l "$signal")))
done

# Milliseconds from $2 (date +%s%N) until process $1 is gone, up to 3000.
time_to_exit() {
  local start=$2 now
  while kill -0 "$1" 2> /dev/null; do
    now=$(date +%s%N)
    [[ $(((now - start) / 1000000)) -ge 3000 ]] && break
    sleep 0.01
  done
  now=$(date +%s%N)
  echo $(((now - start) / 1000000))
}

# $1: how long the terminal stays stopped after SIGTERM, in seconds.
stalled_case() {
  start_flight
  pid=$(program_pid)
  server_pid=$(t display-message -p '#{pid}')
  # The craft turning keeps every frame writing until the terminal's
  # buffer is full.
  t send-keys -t e2e Right Right Up
  sleep 0.3
  kill -STOP "$server_pid"
  # Long enough for the frames to fill what the terminal's device buffers.
  sleep 1.5
  local start
  start=$(date +%s%N)
  kill -TERM "$pid"
  if [[ $1 == never ]]; then
    took=$(time_to_exit "$pid" "$start")
    kill -CONT "$server_pid"
  else
    sleep "$1"
    kill -CONT "$server_pid"
    took=$(time_to_exit "$pid" "$start")
  fi
  server_pid=""
  echo "$case: ended $took ms after SIGTERM"
  [[ $took -lt 1000 ]] || fail "the program took $took ms to end"
}

# What the terminal did not take is lost: exit status 1 says so.
case="SIGTERM while the terminal does not read"
stalled_case never
expect_exit 1 "the shell did not go on"

case="SIGTERM while the terminal does not read for a moment"
stalled_case 0.1
wait_for "EXIT=[0-9]+" && { screen | grep -q "See ya later!" || fail "no farewell"; }
expect_restored 143

end_cases
