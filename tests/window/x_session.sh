# shellcheck shell=bash
# The setting of the window's end-to-end tests, sourced by each with the
# tools it needs besides Xvfb and xdotool: a private Xvfb server (skipped, 77,
# where Xvfb is not installed), a work folder, `app_pid` killed at the end,
# and fail(), which shows the program's stdout and stderr ($work/out, err).
# The test sets `orbilux` to the program before it starts a window.
# shellcheck source=../x_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_server.sh"
if ! command -v Xvfb > /dev/null; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
for tool in xdotool "$@"; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (Debian: xdotool, imagemagick, x11-utils)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n $app_pid ]] && kill -KILL "$app_pid" 2> /dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in out err; do [[ -s $work/$f ]] && { echo "--- $f"; cat "$work/$f"; }; done
  exit 1
}

start_xvfb "$work" 1280x1024x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# The title start_window waits for, an extended regular expression.
window_title='^Orbilux v\.1b$'
wid=""
# The program in a window, with the arguments $@ and its stdout and stderr in
# $work/out and err: sets app_pid and wid, the window titled as window_title
# says, then leaves it ${settle:-0.5} s to settle.
start_window() {
  "$orbilux" --window "$@" > "$work/out" 2> "$work/err" &
  app_pid=$!
  wid=$(find_window "$window_title")
  [[ -n $wid ]] || fail "no window titled \"Orbilux v.1b\""
  sleep "${settle:-0.5}"
}

# The program ended within ${X_WAIT_LIMIT:-60} s after $2, with exit
# status $1.
expect_exit_status() {
  local deadline=$((SECONDS + ${X_WAIT_LIMIT:-60}))
  while kill -0 "$app_pid" 2> /dev/null && [[ $SECONDS -lt $deadline ]]; do sleep 0.1; done
  kill -0 "$app_pid" 2> /dev/null && fail "still running ${X_WAIT_LIMIT:-60} s after $2"
  wait "$app_pid"
  local status=$?
  app_pid=""
  [[ $status == "$1" ]] || fail "exit status $status, not $1, after $2"
}
# The same with exit status 0.
expect_exit_ok() { expect_exit_status 0 "$@"; }

# A screenshot of the window into $work/$1.ppm.
shot() { import -window "$wid" -depth 8 "$work/$1.ppm" || fail "no screenshot"; }

# Screenshots of the window into $work/$1.ppm until the command after $1
# holds (run quietly), for up to ${X_WAIT_LIMIT:-60} s: what the window
# shows comes once the program has drawn it. False where it never held; the
# caller's own check of the last screenshot then says what is wrong.
shot_until() {
  local name=$1 deadline=$((SECONDS + ${X_WAIT_LIMIT:-60}))
  shift
  while :; do
    # (A window not mapped yet has no picture to take.)
    import -window "$wid" -depth 8 "$work/$name.ppm" 2> /dev/null && "$@" > /dev/null 2>&1 &&
      return 0
    [[ $SECONDS -lt $deadline ]] || return 1
    sleep 0.1
  done
}
