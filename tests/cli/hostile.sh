#!/usr/bin/env bash
# What a hostile but ordinary user can hand the program on the command line,
# in the settings file, the remembered window's file and the environment, as
# a table of cases: each one's exit status, the whole of its stderr, the files
# it must leave as they were and a ceiling on its memory. Every case also
# leaves no temporary file, shows no control byte on stderr (an escape
# sequence from a file name or a settings line must not reach the terminal)
# and ends within the timeout (nothing waits on a pipe or reads a device
# without end). Cases that need a window run under Xvfb, skipped where it is
# not installed; the part of them that shows without a display runs always.
# Usage: hostile.sh PATH/TO/orbilux
set -u
real=$(realpath "$1")
[[ -x $real ]] || { echo "FAIL: no program at $1"; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
w=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$w"
}
trap cleanup EXIT
cd "$w" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Each run of the program goes through /usr/bin/time, which adds its largest
# resident size in KiB to $RSS_FILE.
mkdir bin
if [[ -x /usr/bin/time ]]; then
  # shellcheck disable=SC2016 # expanded by the wrapper, when it runs
  printf '#!/bin/sh\nexec /usr/bin/time -a -o "$RSS_FILE" -f %%M "%s" "$@"\n' "$real" > bin/orbilux
else
  echo "no /usr/bin/time (Debian: time): the memory ceilings are not checked"
  printf '#!/bin/sh\nexec "%s" "$@"\n' "$real" > bin/orbilux
fi
chmod +x bin/orbilux
export PATH="$w/bin:$PATH"

# The user's folders: empty unless a case names others.
export HOME=$w/home XDG_CONFIG_HOME=$w/config XDG_STATE_HOME=$w/state
unset XDG_PICTURES_DIR DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
mkdir -p home/.config/orbilux config state
printf 'frames = 4\n' > home/.config/orbilux/orbilux.conf

# What the cases are given.
mkdir -p dirconf/orbilux/orbilux.conf rel/orbilux/orbilux.conf dirstate/orbilux/window.conf
mkdir -p zerostate/orbilux mine/orbilux emptied/orbilux fifostate/orbilux
mkfifo fifostate/orbilux/window.conf
ln -s /dev/zero zerostate/orbilux/window.conf
mkfifo fifo
printf '\e]0;pwned\a\e[31m = 1\n' > escape.conf
printf '\xff\xfe\x00\x01garbage\x80 here\n' > binary.conf
printf '\xef\xbb\xbfframes = 2\n' > bom.conf
printf 'scale = 2 # two\n' > comment.conf
printf 'terminal = true\nwindow = true\n' > two_hosts.conf
head -c $((2 << 20)) /dev/zero | tr '\0' '#' > huge.conf
{ printf 'frames = '; head -c 1000000 /dev/zero | tr '\0' 9; printf '\n'; } > long_line.conf
printf 'frames = 3\n' | tee mine/orbilux/orbilux.conf > emptied/orbilux/orbilux.conf
nines=$(printf '9%.0s' $(seq 60))

# A window for the cases that need one: Xvfb on a display of its own.
# shellcheck source=../x_server.sh
source "$here/../x_server.sh"
window_display=""
if command -v Xvfb > /dev/null && command -v xdotool > /dev/null &&
  start_xvfb "$w" 1024x768x24; then
  window_display=$DISPLAY
  unset DISPLAY
else
  echo "no Xvfb or xdotool: the cases in a window are skipped"
fi
export window_display

# in_window KEYS ARGS...: the program in a window with ARGS; once the window
# shows, the keys KEYS (xdotool's names, one word each) are typed into it,
# then the run ends with its own exit status (125: no window came).
in_window() {
  local keys=$1 key wid pid
  shift
  # D-Bus, which SDL starts, keeps an allocation to the end, which a
  # sanitizer build's leak check would report.
  DISPLAY=$window_display ASAN_OPTIONS=detect_leaks=0 orbilux --window "$@" &
  pid=$!
  wid=$(DISPLAY=$window_display find_window '^Orbilux v\.1b' 45)
  if [[ -z $wid ]]; then
    # shellcheck disable=SC2046 # the program's pid, and /usr/bin/time's
    kill $(ps -o pid= --ppid "$pid") "$pid" 2> /dev/null
    wait "$pid"
    return 125
  fi
  sleep 0.5
  for key in $keys; do
    DISPLAY=$window_display xdotool key "$key"
    sleep 0.3
  done
  wait "$pid"
}
export -f in_window find_window

# What a file is, to tell whether a case changed it.
fingerprint() {
  local path
  for path in "$@"; do
    if [[ -L $path ]]; then
      echo "$path -> $(readlink "$path")"
    elif [[ -d $path ]]; then
      echo "$path/ $(ls -A "$path" | tr '\n' ' ')"
    elif [[ -f $path ]]; then
      echo "$path $(md5sum < "$path")"
    elif [[ -e $path ]]; then
      echo "$path $(stat -c %F "$path")"
    else
      echo "$path missing"
    fi
  done
}

# NEEDS (- or X: a window) | STATUS | MIB (the memory ceiling of each run) |
# KEPT (files left as they were) | STDERR (all of it; lines apart by \n; after
# a ~, a pattern) |
# COMMAND (orbilux, or in_window KEYS ARGS) | CHECK (after it; may be empty)
cases=0
skipped=0
while IFS='|' read -r needs status ceiling kept want command check; do
  [[ -z $needs || $needs == '#'* ]] && continue
  if [[ $needs == X && -z $window_display ]]; then
    skipped=$((skipped + 1))
    continue
  fi
  cases=$((cases + 1))
  read -ra kept_files <<< "$kept"
  before=$(fingerprint "${kept_files[@]}")
  export RSS_FILE=$w/rss
  : > "$RSS_FILE"
  rm -f out err t.jsonl
  timeout -k 2 90 bash -c "$command" > out 2> err < /dev/null
  rc=$?
  want=${want//\\n/$'\n'}
  got=$(cat err)
  [[ $rc == "$status" ]] || fail "$command: exit $rc, not $status ($(head -c 300 err))"
  if [[ $want == '~'* ]]; then
    # shellcheck disable=SC2053 # a pattern, as the table says
    [[ $got == ${want#'~'} ]] || fail "$command: said \"$got\", not as \"${want#'~'}\""
  else
    [[ $got == "$want" ]] || fail "$command: said \"$got\", not \"$want\""
  fi
  # Control bytes (C0 but the line feeds, DEL) in what went to the terminal.
  controls=$(tr -d '\n' < err | LC_ALL=C tr -d '\040-\176\200-\377' | wc -c)
  [[ $controls == 0 ]] || fail "$command: $controls control bytes on stderr: $(od -c err | head -3)"
  [[ $(fingerprint "${kept_files[@]}") == "$before" ]] ||
    fail "$command: changed $(diff <(echo "$before") <(fingerprint "${kept_files[@]}") | grep '^>')"
  left=$(find . -name '.*.??????' | head -1)
  [[ -z $left ]] || fail "$command: left $left behind"
  if [[ -n $check ]] && ! bash -c "$check" > /dev/null 2>&1; then
    fail "$command: not so after it: $check"
  fi
  largest=$(grep -E '^[0-9]+$' "$RSS_FILE" | sort -n | tail -1)
  if [[ -n $largest && $largest -gt $((ceiling * 1024)) ]]; then
    fail "$command: $((largest / 1024)) MiB resident, more than $ceiling MiB"
  fi
done << CASES
# The settings file.
-|2|64|dirconf/orbilux/orbilux.conf|orbilux: cannot read the configuration $w/dirconf/orbilux/orbilux.conf: it is a directory|XDG_CONFIG_HOME=$w/dirconf orbilux --headless --frames 1|
-|2|64|dirconf/orbilux/orbilux.conf|orbilux: cannot read the configuration dirconf: it is a directory|orbilux --headless --frames 1 --config dirconf|
-|2|64||orbilux: cannot read the configuration /dev/zero: it is a device|orbilux --write-config --config /dev/zero|
-|2|64||orbilux: cannot read the configuration /dev/full: it is a device|orbilux --headless --frames 1 --config /dev/full|
-|0|64|||orbilux --headless --config /dev/null --trace t.jsonl --frames 1|[ "\$(wc -l < t.jsonl)" = 1 ]
-|2|64|fifo|orbilux: cannot read the configuration fifo: it is a named pipe|orbilux --headless --frames 1 --config fifo|
-|2|64|huge.conf|orbilux: cannot read the configuration huge.conf: it is larger than 1 MiB|orbilux --headless --frames 1 --config huge.conf|
-|2|64|long_line.conf|orbilux: long_line.conf:1: --frames: "$nines..." is not a whole number from 0 to 1000000000|orbilux --headless --config long_line.conf|
-|2|64|escape.conf|orbilux: escape.conf:1: there is no option --\\x1B]0;pwned\\x07\\x1B[31m|orbilux --headless --frames 1 --config escape.conf|
-|2|64|binary.conf|orbilux: binary.conf:1: not a setting (name = value): "\\xFF\\xFE\\x00\\x01garbage\\x80 here"|orbilux --headless --frames 1 --config binary.conf|
-|0|64|bom.conf||orbilux --headless --config bom.conf --trace t.jsonl|[ "\$(wc -l < t.jsonl)" = 2 ]
-|0|64|comment.conf||orbilux --config comment.conf --write-config|grep -qx 'scale=2' out
-|2|64|two_hosts.conf|orbilux: two_hosts.conf:1: --terminal: cannot go with --window (one host a run)|orbilux --config two_hosts.conf|
-|2|64||orbilux: --keys: cannot be written as a setting (--write-config): a line break or both kinds of quote|orbilux --write-config --keys \$'n\nl.keys'|
# Standard output that is the settings file read: with ">" the shell has
# emptied it, and nothing is written into it; with ">>" it stays as it was.
-|2|64||orbilux: --write-config: standard output is the settings file "$w/emptied/orbilux/orbilux.conf" (write to another file, then move it there)|XDG_CONFIG_HOME=$w/emptied orbilux --write-config > emptied/orbilux/orbilux.conf|[ ! -s emptied/orbilux/orbilux.conf ]
-|2|64|mine/orbilux/orbilux.conf|orbilux: --write-config: standard output is the settings file "$w/mine/orbilux/orbilux.conf" (write to another file, then move it there)|XDG_CONFIG_HOME=$w/mine orbilux --write-config >> mine/orbilux/orbilux.conf|
-|2|64|mine/orbilux/orbilux.conf|orbilux: standard output is the settings file "mine/orbilux/orbilux.conf"|orbilux --headless --config mine/orbilux/orbilux.conf >> mine/orbilux/orbilux.conf|
# Names with escape sequences in them.
-|2|64||orbilux: cannot read the configuration \\x1B]0;pwned\\x07.conf: No such file or directory|orbilux --headless --frames 1 --config \$'\e]0;pwned\a.conf'|
-|2|64||orbilux: cannot read the key script \\x1B[31mred.keys: No such file or directory|orbilux --link \$'\e[31mred.keys'|
-|2|64||orbilux: cannot read the key script /dev/zero: it is a device|orbilux --link /dev/zero|
-|2|64||orbilux: --screenshot-dir: only for the window, not with --headless|orbilux --headless --frames 1 --screenshot-dir \$'\e]0;pwned\a'|
X|0|64||orbilux: cannot make the folder /proc/\\x1B]0;pwned\\x07: No such file or directory|in_window 'x F12 q' --screenshot-dir \$'/proc/\e]0;pwned\a'|grep -qx 'See ya later!' out
# The remembered window's file: read while the options are, written as the
# window closes.
-|0|64|dirstate/orbilux/window.conf|orbilux: the remembered window is left out: cannot read $w/dirstate/orbilux/window.conf: it is a directory|XDG_STATE_HOME=$w/dirstate orbilux --window --remember-window --write-config|grep -qx 'remember-window=true' out
-|0|64|zerostate/orbilux/window.conf|orbilux: the remembered window is left out: cannot read $w/zerostate/orbilux/window.conf: it is a device|XDG_STATE_HOME=$w/zerostate orbilux --window --remember-window --write-config|
X|0|64|dirstate/orbilux/window.conf|orbilux: the remembered window is left out: cannot read $w/dirstate/orbilux/window.conf: it is a directory\norbilux: cannot write the remembered window $w/dirstate/orbilux/window.conf: Is a directory|XDG_STATE_HOME=$w/dirstate in_window 'x q' --remember-window|grep -qx 'See ya later!' out
X|0|64|zerostate/orbilux/window.conf|orbilux: the remembered window is left out: cannot read $w/zerostate/orbilux/window.conf: it is a device\norbilux: cannot write the remembered window $w/zerostate/orbilux/window.conf: it is a device|XDG_STATE_HOME=$w/zerostate in_window 'x q' --remember-window|
X|0|64|fifostate/orbilux/window.conf|orbilux: the remembered window is left out: cannot read $w/fifostate/orbilux/window.conf: it is a named pipe\norbilux: cannot write the remembered window $w/fifostate/orbilux/window.conf: it is a named pipe|XDG_STATE_HOME=$w/fifostate in_window 'x q' --remember-window|grep -qx 'See ya later!' out
# A relative base directory names no folder: it is ignored.
-|0|64|rel/orbilux/orbilux.conf home/.config/orbilux/orbilux.conf||XDG_CONFIG_HOME=rel orbilux --headless --trace t.jsonl|[ "\$(wc -l < t.jsonl)" = 4 ]
-|0|64|dirstate/orbilux/window.conf||XDG_STATE_HOME=dirstate orbilux --window --remember-window --write-config|
X|0|64||~orbilux: screenshot saved to $w/home/Pictures/orbilux/orbilux-*.png|XDG_PICTURES_DIR=pics in_window 'x F12 q'|ls home/Pictures/orbilux/orbilux-*.png && [ ! -e pics ]
CASES

echo "$cases cases, $skipped skipped"
[[ $failures -eq 0 ]] || exit 1
echo PASS
