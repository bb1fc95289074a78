#!/usr/bin/env bash
# What windows cost the CPU, side by side on a private X server: each
# program pinned with taskset to the same cores, all running at once, and
# the CPU time of every thread of each one's process group read from
# /proc/PID/task/TID/schedstat over the same seconds. Repeated; prints each
# run, then the median and range per program, in percent of a core.
#
# Usage: bench/window_cpu.sh [--screen WxH] [--fullscreen | --looks] [--cores LIST] [--runs N]
#          [--seconds S] [--settle S] [LABEL=COMMAND]...
# Without programs named: the window flying bench/turning.keys beside the
# floor (bench/window_floor: the same rectangles put through SDL at 70 Hz)
# and, where it is installed (Debian: dosbox), DOSBox idling at its prompt;
# with --fullscreen (which sets the screen to 1440x1080) all fullscreen;
# with --looks the window fullscreen at 1440x1080 three times at once: sharp,
# with the CRT look on the crisp monitor, and on the soft one.
# ORBILUX and FLOOR name the programs (default: build/release's). Defaults:
# a 1920x1080 screen, cores 2,3, 3 runs of 20 s each after 4 s to settle.
# A program given --stats has its missed retraces (and, recording, its
# encoded and merged frames) printed after each run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
screen=1920x1080 cores=2,3 runs=3 seconds=20 settle=4 fullscreen=false looks=false
programs=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --screen) screen=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --fullscreen) fullscreen=true; screen=1440x1080; shift ;;
    --looks) looks=true; screen=1440x1080; shift ;;
    *=*) programs+=("$1"); shift ;;
    *) echo "window_cpu.sh: what is \"$1\"? (see the usage at the top)" >&2; exit 2 ;;
  esac
done
orbilux=${ORBILUX:-$root/build/release/orbilux}
floor=${FLOOR:-$root/build/release/bench/window_floor}
if ((${#programs[@]} == 0)) && $looks; then
  flying="$orbilux --window --fullscreen --keys $root/bench/turning.keys"
  programs=("sharp=$flying" "crt-crisp=$flying --look crt" "crt-soft=$flying --look crt --monitor soft")
elif ((${#programs[@]} == 0)); then
  if $fullscreen; then
    programs=("window=$orbilux --window --fullscreen --keys $root/bench/turning.keys"
      "floor=$floor --fullscreen")
  else
    programs=("window=$orbilux --window --keys $root/bench/turning.keys" "floor=$floor")
  fi
  if command -v dosbox > /dev/null; then
    # Its own settings in a folder of its own, no sound card.
    mkdir -p "${TMPDIR:-/tmp}/window_cpu_dosbox"
    dosbox_args=""
    $fullscreen && dosbox_args="-fullscreen"
    programs+=("dosbox=env HOME=${TMPDIR:-/tmp}/window_cpu_dosbox SDL_AUDIODRIVER=dummy dosbox $dosbox_args")
  else
    echo "(dosbox is not installed: no emulator to compare with)"
  fi
fi
for tool in Xvfb taskset setsid pgrep; do
  command -v "$tool" > /dev/null || { echo "window_cpu.sh: $tool is missing" >&2; exit 1; }
done
# shellcheck source=../tests/x_server.sh
source "$root/tests/x_server.sh"
work=$(mktemp -d)
xvfb_pid="" groups=()
stop_groups() {
  for group in "${groups[@]}"; do kill -TERM -- "-$group" 2> /dev/null || true; done
  for group in "${groups[@]}"; do
    for _ in $(seq 50); do pgrep -g "$group" > /dev/null || break; sleep 0.1; done
    kill -KILL -- "-$group" 2> /dev/null || true
  done
  groups=()
}
trap 'stop_groups; [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null; rm -rf "$work"' EXIT
start_xvfb "$work" "${screen}x24" || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }

# The nanoseconds on a CPU of every thread of process group $1 so far.
group_nanos() {
  local pids
  pids=$(pgrep -g "$1" | sed 's|.*|/proc/&/task/*/schedstat|' | tr '\n' ' ')
  # shellcheck disable=SC2086 # the globs are meant to expand
  cat $pids 2> /dev/null | awk '{ total += $1 } END { printf "%.0f\n", total }'
}
now_nanos() { date +%s%N; }

labels=()
for program in "${programs[@]}"; do labels+=("${program%%=*}"); done
declare -A figures
for run in $(seq "$runs"); do
  for program in "${programs[@]}"; do
    command=${program#*=}
    taskset -c "$cores" setsid bash -c "exec $command" > /dev/null 2> "$work/err.${#groups[@]}" &
    groups+=($!)
  done
  sleep "$settle"
  for i in "${!groups[@]}"; do
    pgrep -g "${groups[$i]}" > /dev/null ||
      { echo "window_cpu.sh: ${labels[$i]} ended early: $(head -3 "$work/err.$i")" >&2; exit 1; }
  done
  start=$(now_nanos)
  before=()
  for group in "${groups[@]}"; do before+=("$(group_nanos "$group")"); done
  sleep "$seconds"
  line="run $run:"
  for i in "${!groups[@]}"; do
    used=$(($(group_nanos "${groups[$i]}") - before[i]))
    elapsed=$(($(now_nanos) - start))
    percent=$(awk -v u="$used" -v e="$elapsed" 'BEGIN { printf "%.2f", 100 * u / e }')
    figures[${labels[$i]}]+="$percent "
    line+=" ${labels[$i]} $percent%"
  done
  echo "$line"
  stop_groups
  # What a program run with --stats said at its end: its missed retraces and,
  # recording, the frames its encoder took and those merged for want of room.
  for i in "${!labels[@]}"; do
    grep -hoE "missed retraces [0-9]+|recording: [0-9]+ frames encoded, [0-9]+ merged" \
      "$work/err.$i" 2> /dev/null | paste -sd, | sed "s/^/  ${labels[$i]}: /" || true
  done
done
echo "percent of a core, median [range] of $runs runs of ${seconds} s, cores $cores, screen $screen:"
for label in "${labels[@]}"; do
  # shellcheck disable=SC2086 # one figure a word
  printf '%s\n' ${figures[$label]} | sort -g |
    awk -v label="$label" '{ v[NR] = $1 } END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "  %-10s %.2f [%.2f-%.2f]\n", label, m, v[1], v[NR] }'
done
