#!/usr/bin/env bash
# Whatever ends a run, each output is whole or absent and no hidden temporary
# file stays: a stop signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE) completes every
# output and ends by the signal; a reader that went away (a pipe, a named
# pipe) leaves the others absent and ends by SIGPIPE; only SIGKILL leaves the
# temporary ".NAME.XXXXXX" beside its target. One table of cases, on the
# headless host and, where Xvfb and tmux are installed, the window and the
# terminal.
set -uo pipefail
orbilux=$(realpath "$1")
here=$(dirname "$0")
[[ -x $orbilux ]] || { echo "FAIL: no program at $1"; exit 1; }
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null
  [[ -n ${server:-} ]] && tmux -L "$server" kill-server 2> /dev/null
  [[ -n ${pid:-} ]] && kill -KILL "$pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# How long a case waits for the run to reach its size or to end.
limit=60

hosts=(headless)
# shellcheck source=../x_server.sh
source "$here/../x_server.sh"
if command -v Xvfb > /dev/null && start_xvfb "$work" 1024x768x24; then
  hosts+=(window)
else
  echo "no Xvfb: the window's cases are skipped"
fi
if command -v tmux > /dev/null; then
  server="run-ends-$$"
  tmux -L "$server" new-session -d -s e2e -x 120 -y 45 "bash --norc --noprofile"
  hosts+=(terminal)
else
  echo "no tmux: the terminal's cases are skipped"
fi

# The window's settings and remembered state stay in the test's folder.
# Its flight answers the title screen and never quits.
printf '0 x\n1 right\n' > "$work/fly.keys"
window=(env SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME="$work"
  XDG_STATE_HOME="$work" "$orbilux" --window --keys "$work/fly.keys")

# The terminal's run, in the pane: the shell that writes its number becomes
# the program, and the status is written by a shell that is not the pane's
# (which would give up its command line after a child that SIGINT ended).
cat > "$work/in_pane.sh" << 'SCRIPT'
cd "$1" && shift
sh -c 'echo $$ > pid; exec "$@" 2> err' sh "$@"
echo $? > status.part
mv status.part status
SCRIPT
terminal=(env XDG_CONFIG_HOME="$work" XDG_STATE_HOME="$work" "$orbilux" --terminal
  --keys "$work/fly.keys")

# start HOST ARGS...: the program in the background, in the case's folder,
# SIGINT not ignored as a shell's background job has it; sets pid.
start() {
  local host=$1
  shift
  case $host in
    headless) env --default-signal=INT "$orbilux" --headless --frames 100000000 "$@" \
      > out 2> err < /dev/null & ;;
    window) env --default-signal=INT "${window[@]}" "$@" > out 2> err < /dev/null & ;;
    terminal)
      rm -f pid status
      tmux -L "$server" send-keys -t e2e "clear; sh '$work/in_pane.sh' '$PWD' \
        $(printf '%q ' "${terminal[@]}" "$@")" Enter
      local deadline=$((SECONDS + limit))
      while [[ ! -s pid ]] && ((SECONDS < deadline)); do sleep 0.05; done
      pid=$(cat pid 2> /dev/null)
      [[ -n $pid ]] || fail "$case: the terminal's program did not start in ${limit}s"
      return
      ;;
  esac
  pid=$!
}

# grown NAME BYTES: waits until the hidden temporary of NAME holds BYTES.
grown() {
  local deadline=$((SECONDS + limit)) size=0 temporary
  while ((SECONDS < deadline)); do
    temporary=$(find . -maxdepth 1 -name ".$1.??????" | head -1)
    size=$([[ -n $temporary ]] && stat -c %s "$temporary" || echo 0)
    ((size >= $2)) && return 0
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.05
  done
  fail "$case: the temporary of $1 did not reach $2 bytes in ${limit}s (it had $size)"
  return 1
}

# ended STATUS: waits for the run to end with STATUS.
ended() {
  local deadline=$((SECONDS + limit))
  if [[ $host == terminal ]]; then
    while [[ ! -e status ]] && ((SECONDS < deadline)); do sleep 0.05; done
    [[ -e status ]] || { fail "$case: the terminal's program did not end in ${limit}s"; kill -KILL "$pid"; }
    local rc
    rc=$(cat status 2> /dev/null)
    pid=""
    [[ $rc == "$1" ]] || fail "$case: exit $rc, not $1 ($(head -c 300 err))"
    return
  fi
  while kill -0 "$pid" 2> /dev/null && ((SECONDS < deadline)); do sleep 0.05; done
  if kill -0 "$pid" 2> /dev/null; then
    fail "$case: still running ${limit}s after it was stopped"
    kill -KILL "$pid"
  fi
  wait "$pid"
  local rc=$?
  pid=""
  ((rc == $1)) || fail "$case: exit $rc, not $1 ($(head -c 300 err))"
}

no_temporary() {
  local left
  left=$(find . -name '.*.??????' | head -3 | tr '\n' ' ')
  [[ -z $left ]] || fail "$case: left $left behind"
}

# whole: every output is there and complete.
whole() {
  [[ -s t.jsonl && $(tail -c 1 t.jsonl | od -An -c | tr -d ' ') == '\n' ]] &&
    tail -n 1 t.jsonl | grep -q '^{"frame":[0-9]*,.*}$' ||
    fail "$case: the trace is not whole ($(tail -c 80 t.jsonl 2> /dev/null))"
  [[ -s s.png && $(tail -c 8 s.png | od -An -c | tr -d ' ') == IEND* ]] ||
    fail "$case: the screenshot is not whole"
  [[ -s k.keys ]] && "$orbilux" --headless --keys k.keys --frames 1 > /dev/null 2>&1 ||
    fail "$case: the key script is not whole"
  if [[ $1 == with-recording ]]; then
    [[ -s r.gif && $(tail -c 1 r.gif | od -An -tx1 | tr -d ' ') == 3b ]] ||
      fail "$case: the recording is not whole"
  fi
}

# absent: no output but the one to the pipe.
absent() {
  local file
  for file in t.jsonl s.png r.gif k.keys; do
    [[ ! -e $file ]] || fail "$case: $file was put in place though the run was cut"
  done
}

outputs=(--trace t.jsonl --screenshot s.png --record r.gif --record-keys k.keys)
for host in "${hosts[@]}"; do
  # The headless run writes its trace fast: the case waits for a large one.
  size=$([[ $host == headless ]] && echo 20000000 || echo 1)
  for signal in INT TERM HUP PIPE; do
    case="$host: SIG$signal"
    cd "$(mktemp -d -p "$work")" || exit 1
    start "$host" "${outputs[@]}"
    grown t.jsonl "$size" && kill "-$signal" "$pid"
    ended $((128 + $(kill -l "$signal")))
    whole with-recording
    no_temporary
  done

  case="$host: SIGKILL"
  cd "$(mktemp -d -p "$work")" || exit 1
  start "$host" "${outputs[@]}"
  grown t.jsonl "$size" && kill -KILL "$pid"
  ended 137
  [[ -n $(find . -maxdepth 1 -name '.t.jsonl.??????') ]] ||
    fail "$case: the trace's temporary is not beside it as .t.jsonl.XXXXXX"
  [[ ! -e t.jsonl ]] || fail "$case: a trace was put in place"

  # A reader that goes away: the output to it cannot be completed, so no
  # other is put in place. The terminal's standard output is the terminal.
  case="$host: standard output's reader goes away"
  if [[ $host != terminal ]]; then
  cd "$(mktemp -d -p "$work")" || exit 1
  rc=$(
    case $host in
      headless) "$orbilux" --headless --frames 100000000 --trace - --screenshot s.png \
        --record r.gif --record-keys k.keys 2> err < /dev/null | head -c 100 > /dev/null ;;
      window) "${window[@]}" --trace - --screenshot s.png --record r.gif --record-keys k.keys \
        2> err < /dev/null | head -c 100000 > /dev/null ;;
    esac
    echo "${PIPESTATUS[0]}"
  )
  ((rc == 141)) || fail "$case: exit $rc, not 141 ($(head -c 300 err))"
  absent
  no_temporary
  fi

  case="$host: a named pipe's reader goes away"
  cd "$(mktemp -d -p "$work")" || exit 1
  mkfifo f.jsonl
  head -c 100000 f.jsonl > /dev/null &
  reader=$!
  start "$host" --trace f.jsonl --screenshot s.png --record r.gif --record-keys k.keys
  ended 141
  wait "$reader"
  absent
  no_temporary
done

# A long uncapped run's outputs are large and still whole after a signal.
host=headless case="headless: SIGTERM in a long uncapped run"
cd "$(mktemp -d -p "$work")" || exit 1
start headless --uncapped --trace t.jsonl --screenshot s.png --record-keys k.keys
grown t.jsonl 300000000 && kill -TERM "$pid"
ended 143
whole without-recording
no_temporary

# A stop signal while the key script is still read from a pipe that does not
# end: the program ends by it, nothing made.
host=headless case="headless: SIGTERM while the key script is read"
cd "$(mktemp -d -p "$work")" || exit 1
mkfifo keys
sleep "$limit" > keys &
writer=$!
env --default-signal=INT "$orbilux" --headless --keys - --trace t.jsonl < keys > out 2> err &
pid=$!
# The program itself (not env), asleep in its read.
deadline=$((SECONDS + limit))
until [[ $(cat "/proc/$pid/comm" 2> /dev/null) == orbilux &&
  $(awk '{print $3}' "/proc/$pid/stat" 2> /dev/null) == S ]] || ((SECONDS >= deadline)); do
  sleep 0.05
done
kill -TERM "$pid"
ended 143
kill "$writer"
[[ ! -e t.jsonl ]] || fail "$case: a trace was made"
no_temporary

((failures == 0)) || exit 1
echo "every way a run ends left its outputs whole or absent"
