#!/usr/bin/env bash
# The window's launch-to-title and q-to-exit times under Xvfb (no GPU: the
# picture path a machine without one takes), over a number of runs.
# Usage: bench/window_startup.sh [RUNS] [ORBILUX [WINDOW_LAUNCH]] [-- [--auto] ARGUMENTS...]
# (--auto: launched without --window, the host chosen as by default)
# Defaults: 10 runs of build/release/orbilux, timed by build/release/bench/window_launch.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Up to three positionals, none of them past the first --.
given=()
while [[ $# -gt 0 && $1 != -- && ${#given[@]} -lt 3 ]]; do
  given+=("$1")
  shift
done
[[ ${1:-} == -- ]] && shift
runs=${given[0]:-10}
orbilux=${given[1]:-$root/build/release/orbilux}
launch=${given[2]:-$root/build/release/bench/window_launch}
command -v Xvfb > /dev/null || { echo "Xvfb is missing (Debian: xvfb)"; exit 1; }
[[ -x $launch ]] || { echo "$launch is not built (Debian: libx11-dev, libxtst-dev)"; exit 1; }
# shellcheck source=../tests/x_server.sh
source "$root/tests/x_server.sh"
work=$(mktemp -d)
xvfb_pid=""
trap '[[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null; rm -rf "$work"' EXIT
start_xvfb "$work" 1920x1080x24 || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
"$launch" "$runs" "$orbilux" "$@"
