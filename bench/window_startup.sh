#!/usr/bin/env bash
# The window's launch-to-title and q-to-exit times under Xvfb (no GPU: the
# picture path a machine without one takes), over a number of runs.
# Usage: bench/window_startup.sh [RUNS] [ORBILUX [WINDOW_LAUNCH]] [-- [--auto] ARGUMENTS...]
# (--auto: launched without --window, the host chosen as by default)
# Defaults: 10 runs of build/release/orbilux, timed by build/release/bench/window_launch.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
orbilux=${2:-$root/build/release/orbilux}
launch=${3:-$root/build/release/bench/window_launch}
shift $(($# < 3 ? $# : 3))
[[ ${1:-} == -- ]] && shift
command -v Xvfb > /dev/null || { echo "Xvfb is missing (Debian: xvfb)"; exit 1; }
[[ -x $launch ]] || { echo "$launch is not built (Debian: libx11-dev, libxtst-dev)"; exit 1; }
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2> /dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
"$launch" "$runs" "$orbilux" "$@"
