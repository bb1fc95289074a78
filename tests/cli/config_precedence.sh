#!/usr/bin/env bash
# The settings file: the default one is read, --config names another, the
# command line wins, a bad line is refused with FILE:LINE and exit 2, and the
# written settings read back as the same run.
set -u
orbilux=$1
fail() { echo "FAIL: $*"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export XDG_CONFIG_HOME=$dir/config
mkdir -p "$XDG_CONFIG_HOME/orbilux"
printf '0 x\n1 right\n2 up\n' > "$dir/turn.keys"

frames() {  # frames ARGS...: frames in the trace of a headless run
  rm -f "$dir/t.jsonl"
  "$orbilux" --headless --trace "$dir/t.jsonl" "$@" > /dev/null || fail "$* exited $?"
  wc -l < "$dir/t.jsonl"
}
height() { identify -format '%h' "$1"; }

cat > "$XDG_CONFIG_HOME/orbilux/orbilux.conf" <<CONF
# my settings
frames = 5
keys = $dir/turn.keys
square-pixels = true
scale = 3
CONF
[ "$(frames)" -eq 5 ] || fail "the default file's frames were not taken"
[ "$(frames --frames 8)" -eq 8 ] || fail "the command line did not win"
"$orbilux" --headless --screenshot "$dir/s.png" > /dev/null || fail "screenshot run"
[ "$(height "$dir/s.png")" = 350 ] || fail "square-pixels from the file was not taken"

printf 'frames = 3\n' > "$dir/other.conf"
[ "$(frames --config "$dir/other.conf")" -eq 3 ] || fail "--config did not replace the default"

# The host set in the file counts for the settings above it as well.
printf 'frames = 4\nheadless = true\n' > "$dir/host.conf"
rm -f "$dir/t.jsonl"
"$orbilux" --config "$dir/host.conf" --trace "$dir/t.jsonl" > /dev/null || fail "host.conf run"
[ "$(wc -l < "$dir/t.jsonl")" -eq 4 ] || fail "frames above the file's host were passed over"

printf 'frames = 3\nfrmaes = 4\n' > "$dir/bad.conf"
err=$("$orbilux" --headless --config "$dir/bad.conf" 2>&1 > /dev/null)
[ $? -eq 2 ] || fail "a bad line did not exit 2"
[ "$err" = "orbilux: $dir/bad.conf:2: there is no option --frmaes" ] || fail "bad line said: $err"
err=$("$orbilux" --headless --config "$dir/none.conf" 2>&1 > /dev/null)
[ $? -eq 2 ] || fail "a missing --config did not exit 2"
grep -q "none.conf: No such file" <<< "$err" || fail "missing file said: $err"

# A line is checked as the command line checks its option, whether or not
# the run uses it: set on the command line too, for another host, or twice.
# check_refused FILE-TEXT WANT-MESSAGE-AFTER-FILE: refused with 2 on every host.
check_refused() {
  printf '%s\n' "$1" > "$dir/refused.conf"
  local host err
  for host in "--headless --frames 5" "--window --frames 5" "--terminal --frames 5"; do
    # shellcheck disable=SC2086 # the host's words
    err=$("$orbilux" $host --config "$dir/refused.conf" 2>&1 > /dev/null < /dev/null)
    [ $? -eq 2 ] || fail "$host with \"$1\": not exit 2 ($err)"
    [ "$err" = "orbilux: $dir/refused.conf:$2" ] || fail "$host with \"$1\" said: $err"
  done
}
check_refused 'frames = bogus' '1: --frames: "bogus" is not a whole number from 0 to 1000000000'
check_refused $'frames = 5\nframes = 6' '2: --frames: given more than once (first on line 1)'
check_refused $'uncapped = true\n\nuncapped = false' \
  '3: --uncapped: given more than once (first on line 1)'
check_refused 'cells = bogus' '1: --cells: "bogus" is not one of braille, sextant, halfblock, ascii, pixels'
check_refused 'scale = 0' "1: --scale: $("$orbilux" --window --scale 0 2>&1 | sed 's/^orbilux: --scale: //')"
check_refused 'frames =' '1: --frames: the value is empty'
check_refused 'pause-unfocused = maybe' '1: --pause-unfocused takes true or false'

# A good line for another host, or for an option whose needs are not given,
# is passed over: checked, then not used.
printf 'cells = ascii\nscale = 3\nloop = true\n' > "$dir/others.conf"
[ "$(frames --frames 2 --config "$dir/others.conf")" -eq 2 ] ||
  fail "the other hosts' settings were not passed over"

"$orbilux" --headless --frames 7 --write-config > "$dir/written.conf" || fail "--write-config"
grep -q '^frames=7$' "$dir/written.conf" || fail "written settings lack frames=7"
rm "$XDG_CONFIG_HOME/orbilux/orbilux.conf"
[ "$(frames --config "$dir/written.conf")" -eq 7 ] || fail "the written settings did not read back"
echo PASS
