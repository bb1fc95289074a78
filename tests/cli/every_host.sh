#!/usr/bin/env bash
# The same command lines on every host: headless, the window under Xvfb and
# the terminal in tmux give the same exit status, the same one-line message
# and the same files. A host that cannot take a case (the terminal's standard
# output is the terminal) is left out of it. The window's and the terminal's
# columns are skipped where Xvfb or tmux is not installed; the page's column
# is tests/web/every_host_page.mjs (the link and the bad link).
set -uo pipefail
orbilux=$1
here=$(dirname "$0")
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null
  [[ -n ${server:-} ]] && tmux -L "$server" kill-server 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

hosts=(headless)
# shellcheck source=../x_server.sh
source "$here/../x_server.sh"
if command -v Xvfb > /dev/null && start_xvfb "$work" 1024x768x24; then
  hosts+=(window)
else
  echo "no Xvfb: the window's column is skipped"
fi
if command -v tmux > /dev/null; then
  server="every-host-$$"
  tmux -L "$server" new-session -d -s e2e -x 120 -y 45 "bash --norc --noprofile"
  hosts+=(terminal)
else
  echo "no tmux: the terminal's column is skipped"
fi

# run HOST CASE ARGS...: the program on HOST with ARGS, its exit status in
# $work/CASE.HOST.status, its standard output and error in .out and .err.
run() {
  local host=$1 name=$2
  shift 2
  local base="$work/$name.$host"
  case $host in
    headless) "$orbilux" --headless "$@" > "$base.out" 2> "$base.err" < /dev/null ;;
    # D-Bus, which SDL starts, keeps an allocation to the end, which a
    # sanitizer build's leak check would report.
    window) SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 "$orbilux" --window "$@" > "$base.out" 2> "$base.err" < /dev/null ;;
    terminal)
      local quoted
      quoted=$(printf '%q ' "$@")
      rm -f "$base.status"
      tmux -L "$server" send-keys -t e2e \
        "clear; '$orbilux' --terminal $quoted 2> '$base.err'; echo \$? > '$base.status.part'; mv '$base.status.part' '$base.status'" Enter
      for _ in $(seq 150); do [[ -e $base.status ]] && break; sleep 0.1; done
      [[ -e $base.status ]] || { echo 124 > "$base.status"; tmux -L "$server" send-keys -t e2e C-c; }
      : > "$base.out"
      return "$(cat "$base.status")"
      ;;
  esac
  echo $? > "$base.status"
}

printf '0 x\n3 f\n8 q\n' > "$work/flight.keys"
link="https://example.org/orbilux/$("$orbilux" --link "$work/flight.keys")"
[[ $link == *"#keys="* ]] || fail "--link gave no link: $link"

# NAME | HOSTS (all: every host) | STATUS | first line of stderr | ARGS, where
# OUT stands for the case's own output folder.
while IFS='|' read -r name where status message args; do
  [[ -z $name ]] && continue
  for host in "${hosts[@]}"; do
    [[ $where == all || $where == *"$host"* ]] || continue
    out="$work/$name.$host.d"
    mkdir -p "$out"
    eval "set -- ${args//OUT/$out}"
    run "$host" "$name" "$@"
    got=$(cat "$work/$name.$host.status")
    [[ $got == "$status" ]] || fail "$name on the $host: exit $got, not $status ($(head -3 "$work/$name.$host.err"))"
    # The window's libraries may speak after the program; the program's own
    # line is the first.
    first=$(grep -m1 '^orbilux: \|^See ya later!' "$work/$name.$host.err")
    [[ $first == "$message" ]] || fail "$name on the $host: said \"$first\", not \"$message\""
  done
done << CASES
link|all|0||--keys '$link' --trace OUT/t.jsonl --record-keys OUT/k.keys
trace_out|headless window|0|See ya later!|--keys '$link' --trace -
missing|all|2|orbilux: cannot read the key script $work/none.keys: No such file or directory|--keys $work/none.keys --trace OUT/t.jsonl
one_file|all|2|orbilux: --record-keys: "$work/same" is the same file as --trace|--keys '$link' --trace $work/same --record-keys $work/same
bad_link|all|2|orbilux: --keys: the link cannot be read: what follows #keys= is not base64url|--keys 'https://example.org/#keys=!!' --trace OUT/t.jsonl
CASES

# The files: the same trace and the same recorded keys on every host; none
# where the run was refused.
for host in "${hosts[@]}"; do
  for file in t.jsonl k.keys; do
    cmp -s "$work/link.headless.d/$file" "$work/link.$host.d/$file" ||
      fail "link: $file on the $host differs from the headless one"
  done
  [[ $(wc -l < "$work/link.$host.d/t.jsonl") -eq 7 ]] || fail "link on the $host: not 7 frames traced"
  for name in missing one_file bad_link; do
    [[ -z $(ls -A "$work/$name.$host.d") ]] || fail "$name on the $host left files: $(ls -A "$work/$name.$host.d")"
  done
  [[ ! -e $work/same ]] || fail "one_file on the $host wrote $work/same"
done
for host in headless window; do
  [[ " ${hosts[*]} " == *" $host "* ]] || continue
  [[ $(grep -c '^{"frame":' "$work/trace_out.$host.out") -eq 7 ]] ||
    fail "trace_out on the $host: standard output is not the 7 records: $(head -c 300 "$work/trace_out.$host.out")"
  grep -q 'See ya later' "$work/trace_out.$host.out" && fail "trace_out on the $host: the farewell is in the trace"
  cmp -s "$work/trace_out.headless.out" "$work/trace_out.$host.out" ||
    fail "trace_out: the $host's trace differs from the headless one"
done

echo "hosts: ${hosts[*]}"
[[ $failures -eq 0 ]] || exit 1
echo PASS
