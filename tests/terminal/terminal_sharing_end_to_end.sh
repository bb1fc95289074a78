#!/usr/bin/env bash
# Keeping a flight in a real terminal (a tmux pane on a private server): the
# keys of a live flight, recorded, replay headless as the same flight as the
# live run's trace; the run's recording and screenshot are written; a replay
# of the recorded keys in the terminal flies it again.
# Usage: terminal_sharing_end_to_end.sh PATH/TO/orbilux
set -u
binary=$1
command -v tmux > /dev/null || { echo "tmux is not installed: skipped"; exit 77; }

export LC_ALL=C.UTF-8
server="orbilux-sharing-$$"
work=$(mktemp -d)
source "$(dirname "$0")/tmux_pane.sh"
trap 't kill-server 2> /dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  echo "--- pane:"
  t capture-pane -p -t e2e
  exit 1
}
run_in_pane() {
  t kill-session -t e2e 2> /dev/null
  t new-session -d -s e2e -x 120 -y 45 "env PS1='$ ' XDG_CONFIG_HOME='$work/config' bash --norc --noprofile -i"
  wait_for '\$' || fail "no shell prompt"
  t send-keys -t e2e "clear; '$binary' --terminal $*; echo \"EXIT=\$?\"" Enter
}

run_in_pane --record-keys "$work/live.keys" --trace "$work/live.jsonl" \
  --record "$work/live.gif" --screenshot "$work/end.png"
wait_for 'Press any key to begin' || fail "no start prompt"
t send-keys -t e2e x
sleep 0.3
for key in f f Right Up a Left b 8 5 + - Down c v f Right Right; do
  t send-keys -t e2e "$key"
  sleep 0.15
done
t send-keys -t e2e q
wait_for 'EXIT=[0-9]+' || fail "the live flight did not end"
screen | grep -q 'EXIT=0' || fail "exit status not 0"

"$binary" --headless --keys "$work/live.keys" --trace "$work/replay.jsonl" > /dev/null ||
  fail "the recorded keys do not replay: $(cat "$work/live.keys")"
frames=$(wc -l < "$work/live.jsonl")
[ "$frames" -ge 100 ] || fail "the live run traced $frames frames"
strip() { sed 's/"statusText":"[^"]*",//' "$1"; }
cmp -s <(strip "$work/live.jsonl") <(strip "$work/replay.jsonl") ||
  fail "the replay's flight differs from the live one: $(diff <(strip "$work/live.jsonl") <(strip "$work/replay.jsonl") | head -3)"
if command -v identify > /dev/null; then
  [ "$(identify -format '%wx%h' "$work/end.png")" = 640x480 ] || fail "the screenshot is not 640x480"
  [ "$(identify "$work/live.gif" | wc -l)" -ge 10 ] || fail "the recording has too few frames"
fi

# The recorded keys replayed in the terminal: the same flight again.
run_in_pane --keys "$work/live.keys" --trace "$work/again.jsonl"
wait_for 'EXIT=[0-9]+' 150 || fail "the replay in the terminal did not end"
cmp -s <(strip "$work/live.jsonl") <(strip "$work/again.jsonl") ||
  fail "the terminal replay's flight differs: $(diff <(strip "$work/live.jsonl") <(strip "$work/again.jsonl") | head -3)"
echo "terminal sharing end-to-end: all checks passed"
