#!/usr/bin/env bash
# How fast a headless run makes a video: bench/turning.keys (the craft
# turning in view the whole time, the most lines to encode) for SECONDS of
# flight at 70 Hz (default 60: 4200 frames), pinned with taskset to one core,
# as a lossless WebM at 640x480, an MP4 at 2x (1280x960) and, beside them,
# a GIF and no recording. Repeated RUNS times (default 3); prints each run's
# CPU and wall seconds, then each format's median as times real time (the
# flight's seconds over the run's wall seconds), and the file's size.
#   bench/video_encode.sh [build/release/orbilux] [SECONDS] [RUNS] [CORE]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
orbilux=$(realpath "${1:-$here/build/release/orbilux}")
seconds=${2:-60}
runs=${3:-3}
core=${4:-2}
frames=$((seconds * 70))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

formats=(none gif webm mp4)
declare -A walls sizes
for format in "${formats[@]}"; do walls[$format]=""; done
for ((run = 1; run <= runs; run++)); do
  for format in "${formats[@]}"; do
    record=()
    [[ $format != none ]] && record=(--record "$work/flight.$format")
    /usr/bin/time -f '%e %U %S' -o "$work/time" taskset -c "$core" "$orbilux" --headless \
      --keys "$here/bench/turning.keys" --frames "$frames" "${record[@]}" > /dev/null
    read -r wall user sys < "$work/time"
    echo "run $run, $format: wall $wall s, cpu $(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }') s"
    walls[$format]+="$wall "
    [[ $format != none ]] && sizes[$format]=$(stat -c %s "$work/flight.$format")
  done
done
echo "== ${seconds} s of flight ($frames frames at 70 Hz), core $core, median of $runs runs"
for format in "${formats[@]}"; do
  median=$(tr ' ' '\n' <<< "${walls[$format]}" | grep . | sort -n | awk '{ a[NR] = $1 }
    END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
  speed=$(awk -v s="$seconds" -v w="$median" 'BEGIN { printf "%.1f", s / w }')
  size=""
  [[ $format != none ]] && size=", $(awk -v b="${sizes[$format]}" 'BEGIN { printf "%.1f", b / 1e6 }') MB"
  echo "$format: $median s wall, ${speed}x real time$size"
done
