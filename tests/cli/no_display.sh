#!/usr/bin/env bash
# Where there is neither a display nor a terminal, orbilux says so in one line
# and exits 2; --window without a display does the same instead of drawing
# nowhere; bad options exit 2 too.
set -u
orbilux=$1
fail() { echo "FAIL: $*"; exit 1; }

run() {  # run PATTERN LINES -- command...: exit 2, stderr matching PATTERN in at most LINES lines
  local pattern=$1 lines=$2; shift 3
  local err rc
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" < /dev/null 2>&1 > /dev/null)
  rc=$?
  [ "$rc" -eq 2 ] || fail "$* exited $rc, not 2: $err"
  grep -q -- "$pattern" <<< "$err" || fail "$* said \"$err\", not /$pattern/"
  [ "$(wc -l <<< "$err")" -le "$lines" ] || fail "$* said more than $lines lines: $err"
}

run "neither a display nor a terminal" 1 -- "$orbilux"
run "no display to open a window on" 1 -- "$orbilux" --window
run "terminal" 1 -- "$orbilux" --terminal
run "--refresh" 1 -- "$orbilux" --headless --frames 1 --refresh fast
run "--keys: needs --headless" 1 -- "$orbilux" --keys x.keys
echo "PASS"
