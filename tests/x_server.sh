# shellcheck shell=bash
# A private X server for the tests and benchmarks that need one, and finding
# a window on it. Sourced by path.

# start_xvfb WORK SIZE [EXTRA Xvfb ARGS...]: Xvfb on a free display, its
# screen SIZE (such as 1280x1024x24); sets xvfb_pid and exports DISPLAY.
# False where it did not start within 5 s; its log is in WORK/xvfb.log.
# Xvfb picks the display and writes its number to fd 3.
start_xvfb() {
  local work=$1 size=$2
  shift 2
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp "$@" 3> "$work/display" 2> "$work/xvfb.log" &
  # shellcheck disable=SC2034 # for the caller to stop it
  xvfb_pid=$!
  for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
  [[ -s $work/display ]] || return 1
  DISPLAY=":$(head -1 "$work/display")"
  export DISPLAY
}

# The id of the first window whose name matches the extended regular
# expression $1, waiting up to $2 seconds for it; empty where none came.
# xdotool gives up on the whole search when a window vanishes while it walks
# the tree (an emulator makes and drops windows of its own as it starts), so
# the search is made again until it finds the window.
find_window() {
  local found="" deadline=$((SECONDS + $2))
  while [[ -z $found && $SECONDS -lt $deadline ]]; do
    found=$(xdotool search --name "$1" 2> /dev/null | head -1)
    [[ -n $found ]] || sleep 0.1
  done
  echo "$found"
}
