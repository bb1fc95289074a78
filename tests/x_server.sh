# shellcheck shell=bash
# A private X server for the tests and benchmarks that need one, and finding
# a window on it. Sourced by path.

# start_xvfb WORK SIZE [EXTRA Xvfb ARGS...]: Xvfb on a free display, its
# screen SIZE (such as 1280x1024x24); sets xvfb_pid and exports DISPLAY.
# Xvfb picks the display itself (-displayfd: never a fixed number, never the
# caller's DISPLAY) and writes its number once it takes connections; that
# line is read from a pipe, so the wait ends the moment the server is ready
# or gone. False, saying why on stderr, where it did not start within
# ${XVFB_START_LIMIT:-60} s; its log is in WORK/xvfb.log.
# -noreset: without it the server resets whenever its last client leaves
# (each xdotool or xprop run), and a client that connects during the reset
# is dropped ("Can't open display"). It also keeps the NumLock state.
start_xvfb() {
  local work=$1 size=$2 limit=${XVFB_START_LIMIT:-60} number=""
  shift 2
  rm -f "$work/display.pipe"
  mkfifo "$work/display.pipe" || return 1
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset "$@" \
    3> "$work/display.pipe" 2> "$work/xvfb.log" &
  # shellcheck disable=SC2034 # for the caller to stop it
  xvfb_pid=$!
  # The read ends with the number, or at once where Xvfb exits without one.
  read -r -t "$limit" number < "$work/display.pipe"
  rm -f "$work/display.pipe"
  if [[ ! $number =~ ^[0-9]+$ ]]; then
    if kill -0 "$xvfb_pid" 2> /dev/null; then
      echo "Xvfb gave no display number within $limit s" >&2
      kill "$xvfb_pid" 2> /dev/null
    else
      echo "Xvfb ended before it took connections: $(tail -5 "$work/xvfb.log")" >&2
    fi
    return 1
  fi
  DISPLAY=":$number"
  export DISPLAY
}

# The id of the first window whose name matches the extended regular
# expression $1, waiting up to $2 seconds (${X_WAIT_LIMIT:-60} by default)
# for it; empty where none came.
# xdotool gives up on the whole search when a window vanishes while it walks
# the tree (an emulator makes and drops windows of its own as it starts), so
# the search is made again until it finds the window.
find_window() {
  local found="" deadline=$((SECONDS + ${2:-${X_WAIT_LIMIT:-60}}))
  while [[ -z $found && $SECONDS -lt $deadline ]]; do
    found=$(xdotool search --name "$1" 2> /dev/null | head -1)
    [[ -n $found ]] || sleep 0.1
  done
  echo "$found"
}

# Waits up to ${X_WAIT_LIMIT:-60} s for window $1 to be mapped (a program
# names its window before it maps it, and only a mapped window can take the
# focus), then gives it the focus and waits for that. False where either
# did not come.
focus_window() {
  local deadline=$((SECONDS + ${X_WAIT_LIMIT:-60}))
  until xwininfo -id "$1" 2> /dev/null | grep -q 'Map State: IsViewable'; do
    [[ $SECONDS -lt $deadline ]] || return 1
    sleep 0.1
  done
  timeout "${X_WAIT_LIMIT:-60}" xdotool windowfocus --sync "$1"
}
