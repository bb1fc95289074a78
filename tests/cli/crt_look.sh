#!/usr/bin/env bash
# The CRT look changes the picture only: the trace, the recording and the
# recorded keys of a flight are the same bytes with it on or off, and so is
# the screenshot with --look sharp; with --look crt the screenshot is in
# colour at capture scale 2 (1280x960, the look's 933x700 in it) or the one
# given, and at capture scale 1 too small for the look: the sharp picture.
set -uo pipefail
orbilux=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
printf '0 x\n1 right\n2 up\n40 f\n80 left\n120 a\n' > "$work/flight.keys"
# fly NAME ARGS...: the flight's outputs in $work/NAME.*
fly() {
  local name=$1
  shift
  "$orbilux" --headless --keys "$work/flight.keys" --frames 160 --trace "$work/$name.jsonl" \
    --record "$work/$name.gif" --record-keys "$work/$name.keys" --screenshot "$work/$name.png" \
    "$@" > "$work/$name.out" 2> "$work/$name.err" || fail "$name: exit status $?: $(cat "$work/$name.err")"
}
fly plain
fly sharp --look sharp --monitor soft
fly crisp --look crt
fly soft --look crt --monitor soft
fly large --look crt --capture-scale 3
fly small --look crt --capture-scale 1
fly small-sharp --capture-scale 1
for name in sharp crisp soft; do
  for output in jsonl gif keys out; do
    cmp -s "$work/plain.$output" "$work/$name.$output" || fail "--look: the $output of $name differs"
  done
done
cmp -s "$work/plain.png" "$work/sharp.png" || fail "--look sharp changed the screenshot"
# The PNG's header: width, height, bit depth 8, colour type 2 (RGB).
header() { od -An -tx1 -j16 -N10 "$1" | tr -d ' \n'; }
for name in crisp soft; do
  [[ $(header "$work/$name.png") == 00000500000003c00802 ]] ||
    fail "the $name screenshot is not 1280x960 RGB: $(header "$work/$name.png")"
done
[[ $(header "$work/large.png") == 00000780000005a00802 ]] ||
  fail "the screenshot at capture scale 3 is not 1920x1440 RGB: $(header "$work/large.png")"
cmp -s "$work/small.png" "$work/small-sharp.png" ||
  fail "at capture scale 1 the look's screenshot is not the sharp one"
[[ $(cat "$work/small.err") == "orbilux: --screenshot: the picture is too small for the CRT look (it needs 700 rows): shown sharp" ]] ||
  fail "at capture scale 1 the look said: $(cat "$work/small.err")"
for name in plain crisp large; do
  [[ -s $work/$name.err ]] && fail "$name said: $(cat "$work/$name.err")"
done
cmp -s "$work/crisp.png" "$work/soft.png" && fail "the two monitors gave the same screenshot"
[[ $failures == 0 ]] && echo "CRT look: all checks passed"
exit $((failures > 0))
