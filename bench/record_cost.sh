#!/usr/bin/env bash
# What a GIF recording costs the window: the same flight replayed for SECONDS
# (default 20) at 70 Hz under Xvfb, once without and once with --record,
# each ended by SIGTERM; prints the --stats line of each, the CPU difference,
# the missed retraces while recording, the frames the encoder merged, the
# recording's bytes per second and the largest resident size of each run.
#   bench/record_cost.sh build/release/orbilux [SECONDS]
set -uo pipefail
orbilux=$1
seconds=${2:-20}
here=$(cd "$(dirname "$0")/.." && pwd)
flight=$here/share/flights/spiral.keys
# shellcheck source=../tests/x_server.sh
source "$here/tests/x_server.sh"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" 1280x1024x24 -noreset || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }

run() {  # run NAME ARGS...: one window run of $seconds seconds
  local name=$1
  shift
  "$orbilux" --window --scale 1 --refresh 70 --stats --keys "$flight" --loop "$@" \
    > /dev/null 2> "$work/$name.err" &
  local pid=$!
  sleep "$seconds"
  grep VmHWM "/proc/$pid/status" | awk '{print $2}' > "$work/$name.rss"
  kill -TERM "$pid"
  wait "$pid"
  grep '^orbilux: frames' "$work/$name.err" || { echo "no figures:"; cat "$work/$name.err"; exit 1; }
}

echo "== without recording"
run plain
echo "== with --record"
run recording --record "$work/flight.gif"
plain_cpu=$(grep -o 'cpu [0-9.]*' "$work/plain.err" | awk '{print $2}')
rec_cpu=$(grep -o 'cpu [0-9.]*' "$work/recording.err" | awk '{print $2}')
bytes=$(stat -c %s "$work/flight.gif")
echo "cpu without: $plain_cpu% of a core, with: $rec_cpu%, difference:" \
  "$(awk -v a="$rec_cpu" -v b="$plain_cpu" 'BEGIN { printf "%.1f", a - b }')%"
echo "missed retraces while recording: $(grep -o 'missed retraces [0-9]*' "$work/recording.err" | awk '{print $3}')"
grep -o 'recording: [^,]*, [^,]*merged' "$work/recording.err" || true
echo "recording: $bytes bytes in $seconds s = $((bytes / seconds)) bytes a second"
echo "largest resident size: without $(cat "$work/plain.rss") KiB, with $(cat "$work/recording.rss") KiB"
