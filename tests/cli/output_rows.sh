#!/usr/bin/env bash
# Every row of the table of outputs against every other, so that no check can
# leave out a format: each output alone writes its file; any two given the
# same file are refused before anything is written (one name where both take
# it, else two links to one file); any two on standard output are refused;
# each that may go to standard output writes there the bytes it writes to a
# file and sends the farewell to standard error instead (headless, and in the
# window under Xvfb where it is installed); one that may not is refused.
# Of the rows of one option (--record: .gif, .webm, .mp4) the ending picks
# one; standard output is the first one's.
#   output_rows.sh ORBILUX OUTPUT_ROWS
set -uo pipefail
orbilux=$(realpath "$1")
rows=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Each row is OPTION:ENDING; firsts holds the first row of each option, the
# one standard output and devices go to.
options=()
declare -A on_stdout ending option_of first_row
while read -r option where endings; do
  row=$option:${endings%% *}
  options+=("$row")
  option_of[$row]=$option
  on_stdout[$row]=$where
  ending[$row]=${endings%% *}
  [[ -n ${first_row[$option]:-} ]] || first_row[$option]=$row
done < <("$rows")
((${#options[@]} >= 2)) || { echo "FAIL: $rows gave ${#options[@]} rows"; exit 1; }
first() { [[ ${first_row[${option_of[$1]}]} == "$1" ]]; }

printf '0 x\n3 f\n8 q\n' > quit.keys
run() { "$orbilux" --headless --keys quit.keys "$@"; }
# No temporary file of an output is left behind.
leftovers() { find . -name '.*.??????' | head -1; }

# Alone, each output writes its file: what the refusals below are measured
# against.
mkdir alone
for row in "${options[@]}"; do
  option=${option_of[$row]}
  file=alone/${option#--}${ending[$row]}
  run "$option" "$file" > /dev/null 2> err.txt || fail "$option $file alone: $(cat err.txt)"
  [[ -s $file ]] || fail "$option $file alone wrote nothing"
done

# Two outputs, one file: refused with the usage error, the file untouched.
# The file, and a link to it for each ending the rows claim, made anew for
# each case.
same() {
  rm -f same same.*
  echo "earlier" > same
  for row in "${options[@]}"; do
    [[ -e same${ending[$row]} ]] || ln same "same${ending[$row]}"
  done
}
for one in "${options[@]}"; do
  for other in "${options[@]}"; do
    first=${option_of[$one]} second=${option_of[$other]}
    [[ $first == "$second" ]] && continue
    same
    a=same${ending[$one]} b=same${ending[$other]}
    err=$(run "$first" "$a" "$second" "$b" 2>&1 > /dev/null)
    rc=$?
    case="$first $a $second $b"
    [[ $rc -eq 2 ]] || fail "$case: exit $rc, not 2 ($err)"
    [[ $err == "orbilux: $second: \"$b\" is the same file as $first" ||
      $err == "orbilux: $first: \"$a\" is the same file as $second" ]] ||
      fail "$case: said \"$err\", not that the file is the other output's"
    [[ $(cat same) == earlier ]] || fail "$case: wrote the file"
    [[ -z $(leftovers) ]] || fail "$case: left $(leftovers)"
  done
done

# Two outputs on standard output: refused.
for one in "${options[@]}"; do
  for other in "${options[@]}"; do
    first=${option_of[$one]} second=${option_of[$other]}
    [[ $first == "$second" || ${on_stdout[$one]} != stdout || ${on_stdout[$other]} != stdout ]] &&
      continue
    first "$one" && first "$other" || continue
    err=$(run "$first" - "$second" - 2>&1 > /dev/null)
    rc=$?
    [[ $rc -eq 2 && $err == *"already writes to standard output" ]] ||
      fail "$first - $second -: exit $rc, said \"$err\""
  done
done

# One on standard output: its file's bytes there, the farewell on stderr.
for row in "${options[@]}"; do
  first "$row" || continue
  option=${option_of[$row]}
  if [[ ${on_stdout[$row]} != stdout ]]; then
    err=$(run "$option" - 2>&1 > /dev/null)
    rc=$?
    [[ $rc -eq 2 ]] || fail "$option -: exit $rc, not refused ($err)"
    continue
  fi
  run "$option" - > out.bin 2> err.txt || fail "$option -: $(cat err.txt)"
  cmp -s out.bin "alone/${option#--}${ending[$row]}" ||
    fail "$option - wrote other bytes than $option FILE"
  grep -aq "See ya later" out.bin && fail "$option -: the farewell is in standard output"
  grep -q "See ya later" err.txt || fail "$option -: no farewell on standard error: $(cat err.txt)"
done

# The window, where Xvfb is installed: its outputs are written beside a live
# run, and the farewell keeps out of them the same way.
# shellcheck source=../x_server.sh
source "$here/../x_server.sh"
if command -v Xvfb > /dev/null && start_xvfb "$work" 1024x768x24; then
  for row in "${options[@]}"; do
    option=${option_of[$row]}
    first "$row" && [[ ${on_stdout[$row]} == stdout ]] || continue
    SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 "$orbilux" --window --keys quit.keys \
      "$option" - > out.bin 2> err.txt < /dev/null || fail "window $option -: $(cat err.txt)"
    [[ -s out.bin ]] || fail "window $option -: nothing on standard output"
    grep -aq "See ya later" out.bin && fail "window $option -: the farewell is in standard output"
    grep -q "See ya later" err.txt || fail "window $option -: no farewell on standard error"
  done
else
  echo "no Xvfb: the window's part is skipped"
fi

[[ $failures -eq 0 ]] || exit 1
echo "PASS: ${#options[@]} outputs, each against every other"
