#!/usr/bin/env bash
# Keeping a flight in a real terminal (a tmux pane on a private server): the
# keys of a live flight, recorded, replay headless as the same flight as the
# live run's trace; the run's recording and screenshot are written; a replay
# of the recorded keys in the terminal flies it again.
# Usage: terminal_sharing_end_to_end.sh PATH/TO/orbilux
set -u
binary=$1

server="orbilux-sharing-$$"
source "$(dirname "$0")/tmux_pane.sh"
work=$(mktemp -d)
trap 't kill-server 2> /dev/null; rm -rf "$work"' EXIT
# The first failure ends the test.
fail() {
  echo "FAIL: $*"
  echo "--- pane:"
  screen
  exit 1
}
# No settings file of the user's.
pane_env="XDG_CONFIG_HOME='$work/config'"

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
expect_exit 0 "the live flight did not end"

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
wait_for 'EXIT=[0-9]+' || fail "the replay in the terminal did not end"
cmp -s <(strip "$work/live.jsonl") <(strip "$work/again.jsonl") ||
  fail "the terminal replay's flight differs: $(diff <(strip "$work/live.jsonl") <(strip "$work/again.jsonl") | head -3)"
echo "terminal sharing end-to-end: all checks passed"
