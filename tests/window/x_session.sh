# shellcheck shell=bash
# The setting of the window's end-to-end tests, sourced by each with the
# tools it needs besides Xvfb and xdotool: a private Xvfb server (skipped, 77,
# where Xvfb is not installed), a work folder, `app_pid` killed at the end,
# and fail(), which shows the program's stdout and stderr ($work/out, err).
if ! command -v Xvfb > /dev/null; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
for tool in xdotool "$@"; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (Debian: xdotool, imagemagick)"; exit 1; }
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

# Xvfb picks a free display and writes its number to fd 3. -noreset keeps
# the NumLock state when a client such as xdotool disconnects.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
