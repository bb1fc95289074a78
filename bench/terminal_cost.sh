#!/usr/bin/env bash
# What the terminal costs: the flight bench/turning_in_view.keys (the craft
# turning in place, all of it in view) in a pane of a private tmux server, RUNS times
# (default 3) for SECONDS each (default 20, counted from the first picture).
# tmux runs on the first of the CORES given, the program on the second, each
# pinned with taskset; their CPU is read per thread from
# /proc/PID/task/*/schedstat, and the bytes the pane was sent from pipe-pane.
# Prints each run's figures, then the median and range of the runs.
#   bench/terminal_cost.sh build/release/orbilux [SECONDS] [RUNS]
# The environment may set CORES (default "2,3"), CELLS (--cells, default
# braille), TERM_IN_PANE (default tmux-256color), COLORTERM_IN_PANE (default
# truecolor: 24-bit colour; empty for TERM's colours), SIZE (the pane,
# default 120x45) and FLIGHT (another key script, such as the README's
# turning flight, whose craft leaves the picture at times).
set -uo pipefail
orbilux=$(realpath "$1")
seconds=${2:-20}
runs=${3:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
flight=$(realpath "${FLIGHT:-$here/bench/turning_in_view.keys}")
cores=${CORES:-2,3}
tmux_core=${cores%%,*}
program_core=${cores##*,}
cells=${CELLS:-braille}
pane_term=${TERM_IN_PANE:-tmux-256color}
pane_colours=${COLORTERM_IN_PANE-truecolor}
size=${SIZE:-120x45}
command -v tmux > /dev/null || { echo "tmux is not installed"; exit 1; }
command -v taskset > /dev/null || { echo "taskset (util-linux) is not installed"; exit 1; }

work=$(mktemp -d)
server="orbilux-cost-$$"
t() { tmux -L "$server" "$@"; }
cleanup() {
  t kill-server 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Nanoseconds on a CPU of each thread of process $1, as "name/tid ns" lines.
thread_times() {
  local task
  for task in /proc/"$1"/task/*; do
    echo "$(tr ' ' '_' < "$task/comm")/${task##*/} $(cut -d' ' -f1 "$task/schedstat")"
  done
}
# The share of one core each thread took between the samples $1 and $2
# over $3 nanoseconds, and the process's sum, as "name/tid percent" lines with
# the sum last as "all".
shares() {
  awk -v span="$3" 'NR == FNR { before[$1] = $2; next }
    { share = 100 * ($2 - before[$1]) / span; sum += share; printf "%s %.3f\n", $1, share }
    END { printf "all %.3f\n", sum }' "$1" "$2"
}
one_run() {  # one_run N: prints "program% tmux% bytes-per-frame median-bytes"
  local n=$1 pid server_pid begin end span
  t kill-server 2> /dev/null
  # The server, and so the pane, starts on tmux's core; the program is moved
  # to its own by taskset inside the pane.
  taskset -c "$tmux_core" tmux -L "$server" -f /dev/null new-session -d -s cost \
    -x "${size%x*}" -y "${size#*x}" \
    "exec env TERM=$pane_term COLORTERM=$pane_colours LANG=C.UTF-8 LC_ALL=C.UTF-8 taskset -c $program_core \
      '$orbilux' --terminal --stats --cells $cells --keys '$flight' 2> '$work/err.$n'" || return 1
  t set-option -t cost remain-on-exit on > /dev/null
  server_pid=$(t display-message -p -t cost '#{pid}')
  pid=$(t display-message -p -t cost '#{pane_pid}')
  # The title screen stays 2 s; the flight's first frames are let go by.
  for _ in $(seq 100); do
    [[ $(readlink "/proc/$pid/exe" 2> /dev/null) == "$orbilux" ]] && break
    sleep 0.1
  done
  sleep 3
  t pipe-pane -t cost "cat > '$work/bytes.$n'"
  thread_times "$pid" > "$work/p0"
  thread_times "$server_pid" > "$work/t0"
  begin=$(date +%s%N)
  sleep "$seconds"
  thread_times "$pid" > "$work/p1"
  thread_times "$server_pid" > "$work/t1"
  end=$(date +%s%N)
  t pipe-pane -t cost
  span=$((end - begin))
  kill -TERM "$pid"
  for _ in $(seq 100); do
    [[ $(t display-message -p -t cost '#{pane_dead}') == 1 ]] && break
    sleep 0.1
  done
  [[ $(t display-message -p -t cost '#{pane_dead}') == 1 ]] ||
    { echo "run $n: the program did not end within 10 s of SIGTERM"; return 1; }
  shares "$work/p0" "$work/p1" "$span" > "$work/ps.$n"
  shares "$work/t0" "$work/t1" "$span" > "$work/ts.$n"
  local bytes frames median
  bytes=$(stat -c %s "$work/bytes.$n")
  frames=$(awk -v s="$span" 'BEGIN { printf "%.0f", s / 1e9 * 70 }')
  median=$(grep -o 'per frame: median [0-9]*' "$work/err.$n" | awk '{print $4}')
  echo "run $n: program $(tr '\n' ' ' < "$work/ps.$n")| tmux $(tr '\n' ' ' < "$work/ts.$n")" >&2
  echo "run $n: $(grep '^orbilux: terminal: [0-9]' "$work/err.$n")" >&2
  echo "$(awk '$1 == "all" {print $2}' "$work/ps.$n") $(awk '$1 == "all" {print $2}' "$work/ts.$n")" \
    "$((bytes / frames)) ${median:-?}"
}

echo "flight $flight, --cells $cells, TERM=$pane_term COLORTERM=$pane_colours, pane $size, $seconds s a run;" \
  "tmux on core $tmux_core, the program on core $program_core"
: > "$work/results"
for n in $(seq "$runs"); do
  one_run "$n" >> "$work/results" || { echo "run $n failed"; cat "$work/err.$n" 2> /dev/null; exit 1; }
done
# The median and range of column $1 of the results.
summary() {
  sort -g -k"$1","$1" "$work/results" | awk -v c="$1" '{ v[NR] = $c }
    END { printf "median %s (%s to %s)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
echo "program, % of a core:  $(summary 1)"
echo "tmux, % of a core:     $(summary 2)"
echo "bytes a frame (pane):  $(summary 3)"
echo "bytes a frame (--stats median): $(summary 4)"
