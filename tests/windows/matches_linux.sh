#!/usr/bin/env bash
# The Windows program under Wine writes the same bytes as the Linux program:
# traces, 4:3 and square-pixel screenshots, GIF recordings, recorded key
# scripts, standard output and error (their lines ending in CR LF, as the
# console's do) and the exit status, for every shipped flight and
# every key script of the fuzzers' seeds, 3000 frames headless; and videos
# (WebM, MP4) of the shipped flights that decode to the same frames (ffmpeg's
# checksum of every decoded frame, with its time). Exits 77 when there is no
# Linux build to compare with.
#   matches_linux.sh WINE_RUN WINDOWS.exe LINUX_PROGRAM SOURCE_DIR WORK_DIR
set -euo pipefail
wine_run=$1 windows=$2 linux=$3 source=$4 work=$5
if [[ ! -x $linux ]]; then
  echo "skipped: no Linux build at $linux (cmake --preset release && cmake --build --preset release)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/windows" "$work/linux"
cd "$source"

# Runs one case with both programs; NAME's outputs land in each folder.
run_case() {
  local side=$1 name=$2
  shift 2
  local out=$work/$side
  local program=("$linux")
  [[ $side == windows ]] && program=("$wine_run" "$windows")
  local status=0
  "${program[@]}" "${@//@/$out/$name}" >"$out/$name.stdout" 2>"$out/$name.stderr" || status=$?
  echo "$status" >"$out/$name.status"
}

cases=0
for keys in share/flights/*.keys tests/fuzz/corpus/key_script/*.keys; do
  name=$(basename "$keys" .keys)
  for side in windows linux; do
    run_case "$side" "$name" --headless --keys "$keys" --frames 3000 --trace @.trace \
      --screenshot @.png
    run_case "$side" "$name.sq" --headless --keys "$keys" --frames 3000 --square-pixels \
      --screenshot @.png
    run_case "$side" "$name.rec" --headless --keys "$keys" --frames 300 --record @.gif \
      --record-keys @.rk
  done
  cases=$((cases + 3))
done
if command -v ffmpeg > /dev/null; then
  for keys in share/flights/*.keys; do
    name=$(basename "$keys" .keys)
    for side in windows linux; do
      run_case "$side" "$name.vp9" --headless --keys "$keys" --frames 300 --record @.webm
      run_case "$side" "$name.h264" --headless --keys "$keys" --frames 300 --record @.mp4
    done
    cases=$((cases + 2))
  done
else
  echo "no ffmpeg: the videos are not compared"
fi

# A video's frames as decoded: each one's time and checksum.
decoded() { ffmpeg -nostdin -v error -i "$1" -f framemd5 - | grep -v '^#'; }

# What is printed for people ends its lines as the console's do on Windows
# (CR LF): those streams are compared with the Linux program's with a CR put
# before each LF; the files written are compared as they are.
same=0 different=0
while IFS= read -r file; do
  if [[ $file == *.stdout || $file == *.stderr ]]; then
    if cmp <(perl -pe 's/\n/\r\n/' "$work/linux/$file") "$work/windows/$file"; then
      same=$((same + 1))
    else
      different=$((different + 1))
    fi
  elif [[ $file == *.webm || $file == *.mp4 ]]; then
    frames=$(decoded "$work/linux/$file")
    if [[ -n $frames && $frames == "$(decoded "$work/windows/$file")" ]]; then
      same=$((same + 1))
    else
      different=$((different + 1))
    fi
  elif cmp "$work/linux/$file" "$work/windows/$file"; then
    same=$((same + 1))
  else
    different=$((different + 1))
  fi
done < <(cd "$work/linux" && find . -type f | sort)
# Every output the Linux program wrote, the Windows one wrote too.
missing=$(cd "$work/linux" && find . -type f | while read -r f; do
  [[ -e $work/windows/$f ]] || echo "$f"; done)
[[ -z $missing ]] || { echo "not written on Windows: $missing"; different=$((different + 1)); }
echo "$cases cases: $same files the same, $different different"
((different == 0 && same > 0))
