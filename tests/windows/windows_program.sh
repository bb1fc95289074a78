#!/usr/bin/env bash
# What the Windows program does as a Windows program, under Wine: --terminal
# refused in one line; its output on the console it was started from, its
# printed lines ending in CR LF; a trace on standard output byte for byte the
# trace in a file (no CR added); the null device as an output; one file under
# two names refused; a full disk; an output that exists replaced; the
# settings file read from %APPDATA%\orbilux. Run alone (it writes the
# prefix's settings file).
#   windows_program.sh WINE_RUN PROGRAM.exe SOURCE_DIR WORK_DIR CONSOLE_STOP.exe
set -uo pipefail
wine_run=$1 program=$2 source=$3 work=$4 console_stop=$5
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
keys=$source/share/flights/loop.keys
failures=0 checks=0

check() {  # check DESCRIPTION COMMAND...: passes when COMMAND succeeds
  local what=$1
  shift
  checks=$((checks + 1))
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what (status $status; stderr: $(head -c 300 err 2>/dev/null))"
    failures=$((failures + 1))
  fi
}

run() {  # run STDOUT STDERR ARGUMENTS...: the program's exit status in $status
  local out=$1 err=$2
  shift 2
  status=0
  "$wine_run" "$program" "$@" >"$out" 2>"$err" || status=$?
}

run out err --terminal
check "--terminal ends with 2 and one line" \
  test "$status" = 2 -a "$(wc -l <err)" = 1 -a ! -s out
grep -q -- "--terminal" err || check "--terminal is named" false

run out err --version
check "--version on standard output" grep -q "^orbilux [0-9]" out
check "--version ends its line as the console's do (CR LF)" \
  test "$(tail -c 2 out | od -An -tx1 | tr -d ' ')" = 0d0a
run out err --headless --frames 1 --no-such-option
check "a message ends its line with CR LF" \
  test "$status" = 2 -a "$(tail -c 2 err | od -An -tx1 | tr -d ' ')" = 0d0a

# Started from a console with no standard streams of its own (as cmd starts a
# windowed program), it writes to that console: script(1) gives Wine's cmd a
# terminal to make one from.
on_console() {
  local windows_program
  windows_program=$("$wine_run" winepath -w "$program")
  # Wine's console shows what was written a moment later: cmd waits a second
  # before it goes, and its console with it.
  timeout 60 script -qc \
    "'$wine_run' cmd /c 'start /wait $windows_program $* & ping -n 2 127.0.0.1 >NUL'" \
    typescript >/dev/null 2>&1
  sed 's/\x1b\[1C/ /g; s/\x1b\[[0-9;?]*[a-zA-Z]//g' typescript | tr -d '\r'
}
if command -v script >/dev/null; then
  check "--version reaches the parent's console" grep -q "^orbilux [0-9]" <(on_console --version)
  check "a message reaches the parent's console" \
    grep -q "^orbilux: --terminal is not in the Windows build" <(on_console --terminal)
fi

cp "$keys" flight.keys
run piped.trace err --headless --keys flight.keys --frames 300 --trace -
run out err --headless --keys flight.keys --frames 300 --trace file.trace
check "--trace - writes the bytes --trace FILE does" cmp piped.trace file.trace
check "no CR in the trace" test "$(tr -cd '\r' <piped.trace | wc -c)" = 0

run out err --headless --keys flight.keys --frames 300 --trace NUL
check "the null device takes a trace" test "$status" = 0 -a ! -s err -a ! -e NUL

# Windows' names know no case, and take both kinds of slash.
for other in FLIGHT.KEYS '.\flight.keys' "$(cd "$work" && pwd)/flight.keys"; do
  run out err --headless --keys flight.keys --frames 10 --record-keys "$other"
  check "--record-keys $other is the key script: refused" \
    grep -q "is the same file as the key script" err
done
check "the key script was left alone" cmp flight.keys "$keys"
# Two outputs neither of which exists yet are one file however they are
# spelled: in another case, with a trailing dot or space.
for pair in "T.jsonl t.jsonl" "t.jsonl T.JSONL." "t.jsonl t.jsonl%20" ".\\x\\..\\t.jsonl t.jsonl"; do
  read -r first second <<<"$pair"
  second=${second//%20/ }
  mkdir -p x
  run out err --headless --frames 5 --trace "$first" --record-keys "$second"
  check "--trace $first --record-keys \"$second\": one file, refused with 2" \
    bash -c "test $status = 2 && grep -q 'is the same file as --trace' err && ! ls t.jsonl T.jsonl 2>/dev/null"
done
run out err --headless --keys flight.keys --frames 10 --record-keys other.keys
check "another file is not the key script" test "$status" = 0 -a -s other.keys

# A full disk: the trace's writes fail part way; the run ends with 1, says
# why, and leaves nothing at the target. A small file system of its own is
# mounted for it where this user may mount one.
mkdir -p tiny
if mount -t tmpfs -o size=64k tmpfs tiny 2>/dev/null; then
  tiny_windows=$("$wine_run" winepath -w "$work/tiny")
  run out err --headless --keys flight.keys --frames 3000 --trace "$tiny_windows\\full.trace"
  check "a full disk: exit 1, the reason, nothing left" bash -c \
    "test $status = 1 && grep -q 'cannot write the trace .*: No space left on device' err \
     && test -z \"\$(ls -A tiny)\""
  umount tiny
else
  echo "skipped: a full disk (no file system may be mounted here)"
fi

echo old >old.trace
run out err --headless --keys flight.keys --frames 300 --trace old.trace
check "an existing output is replaced" cmp old.trace file.trace
check "no temporary file is left" test -z "$(find . -name '.old.trace.*')"

appdata=$("$wine_run" cmd /c 'echo %APPDATA%' | tr -d '\r')
settings=$("$wine_run" winepath -u "$appdata\\orbilux" 2>/dev/null)
if [[ -n $settings && $appdata == *'\'* ]]; then
  run out err --headless --keys flight.keys --frames 300 --screenshot plain.png
  run out err --headless --keys flight.keys --frames 300 --screenshot square.png --square-pixels
  mkdir -p "$settings"
  trap 'rm -f "$settings/orbilux.conf"' EXIT
  printf 'square-pixels = true\n' >"$settings/orbilux.conf"
  run out err --headless --keys flight.keys --frames 300 --screenshot settings.png
  check "the settings file in %APPDATA%\\orbilux is read" \
    bash -c '! cmp -s plain.png square.png && cmp settings.png square.png'
  printf 'no setting here\n' >"$settings/orbilux.conf"
  run out err --headless --keys flight.keys --frames 1
  check "a bad settings file is named" grep -q 'Roaming.*orbilux.*orbilux.conf:1:' err
  # A path shows each backslash once, as Windows writes it.
  check "the settings file's path reads as Windows writes it" \
    grep -qF "$appdata\orbilux\orbilux.conf:1: " err
else
  check "the prefix has an %APPDATA% ($appdata)" false
fi

# A reader that goes away: the output to it cannot be completed, so no other
# is put in place, and the status says the run was cut (128 + SIGPIPE).
for output in --trace --record; do
  mkdir -p cut && rm -f cut/*
  status=0
  "$wine_run" "$program" --headless --config NUL --frames 100000000 "$output" - \
    --screenshot 'cut\s.png' --record-keys 'cut\k.keys' 2>err | head -c 100 >/dev/null
  status=${PIPESTATUS[0]}
  check "$output - to a reader that went away: 141, nothing left" \
    test "$status" = 141 -a -z "$(ls -A cut)"
done

# Ctrl+C at a console (script(1) gives Wine one) during a long headless run:
# it ends with 128 + SIGINT, every output whole, no temporary file left.
stopped=$work/stopped
mkdir -p "$stopped"
at=$("$wine_run" winepath -w "$stopped")
timeout 120 script -qec "'$wine_run' '$console_stop' 4 '$("$wine_run" winepath -w "$program")' \
  --headless --config NUL --frames 100000000 --trace '$at\t.jsonl' --screenshot '$at\s.png' \
  --record '$at\r.gif' --record-keys '$at\k.keys'" "$work/console" >/dev/null 2>&1
status=$?
check "Ctrl+C at the console ends a headless run with 130 (status $status)" test "$status" = 130
check "with its trace whole" bash -c "tail -n 1 '$stopped/t.jsonl' | grep -q '^{\"frame\":[0-9]*,.*}\$'"
check "with its screenshot, recording and key script in place" \
  test -s "$stopped/s.png" -a -s "$stopped/r.gif" -a -s "$stopped/k.keys"
check "and no temporary file left" test -z "$(find "$stopped" -name '.*.??????')"

echo "$checks checks, $failures failed"
((failures == 0))
