#!/usr/bin/env bash
# Videos: for each format, a table of runs checked by ffprobe (frames, rate,
# duration: one frame per retrace at exact times) and by decoding with ffmpeg
# against the screenshots of the same flight. A WebM is lossless: its frames
# equal the screenshots pixel for pixel. An MP4 (H.264, 4:2:0 at an even
# scale) is lossy: every pixel of its frames is nearer its own colour than
# any other colour of the palette. A run ended by a signal, a window's
# --loop and a paused window still give a whole file whose last frame is the
# screenshot.
# Skipped (77) where ffmpeg is not installed.
set -uo pipefail
orbilux=$(realpath "$1")
here=$(realpath "$(dirname "$0")")
[[ -x $orbilux ]] || { echo "FAIL: no program at $1"; exit 1; }
for tool in ffmpeg ffprobe compare; do
  command -v "$tool" > /dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  [[ -n $pid ]] && kill -KILL "$pid" 2> /dev/null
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
limit=120

printf '0 x\n1 right\n2 up\n' > turn.keys
printf '0 x\n1 right\n40 up\n100 q\n' > quits.keys
printf '0 x\n1 right\n20 q\n' > short.keys

# probe FILE: "FRAMES RATE DURATION" of its video stream.
probe() {
  local frames rate duration
  exec 9<&0 < /dev/null
  frames=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=nb_read_frames -of csv=p=0 "$1")
  rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$1")
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1")
  exec 0<&9 9<&-
  echo "$frames $rate $duration"
}

# decodes_whole FILE: ffmpeg reads every frame without an error.
decodes_whole() {
  local errors
  errors=$(ffmpeg -nostdin -v error -i "$1" -f null - 2>&1 | head -3)
  [[ -z $errors ]] || fail "$case: $1 does not decode whole: $errors"
}

# frame_png VIDEO N OUT: frame N (from 0) as a PNG.
frame_png() {
  ffmpeg -nostdin -v error -y -i "$1" -vf "select=eq(n\,$2)" -frames:v 1 "$3"
}

# same_picture FORMAT A.png B.png: equal pixels (webm), or every pixel nearer
# its own colour than any other of the palette (mp4: the nearest two differ
# by a third of the range in a channel).
same_picture() {
  local differing
  if [[ $1 == webm ]]; then
    cmp -s <(ffmpeg -nostdin -v quiet -i "$2" -f rawvideo -pix_fmt rgb24 -) \
      <(ffmpeg -nostdin -v quiet -i "$3" -f rawvideo -pix_fmt rgb24 -)
    return
  fi
  differing=$(compare -metric AE -fuzz 15% "$2" "$3" null: 2>&1)
  [[ $differing == 0 ]]
}

# same_look FORMAT A.png B.png: equal pixels (webm), or a PSNR of 44 dB or
# more (mp4).
same_look() {
  [[ $1 == webm ]] && { same_picture "$@"; return; }
  awk -v p="$(compare -metric PSNR "$2" "$3" null: 2>&1)" 'BEGIN { exit !(p + 0 >= 44) }'
}

# check_timing FILE WANT-FRAMES WANT-RATE WANT-SECONDS
check_timing() {
  local got
  read -r -a got <<< "$(probe "$1")"
  [[ ${got[0]} == "$2" && ${got[1]} == "$3" ]] ||
    fail "$case: $1 has ${got[0]} frames at ${got[1]}, not $2 at $3"
  # A container keeps the duration to the millisecond.
  awk -v d="${got[2]}" -v w="$4" 'BEGIN { exit !(d - w < 0.001 && w - d < 0.001) }' ||
    fail "$case: $1 lasts ${got[2]} s, not $4"
}

# consistent FILE: its duration is its frames at its rate (a run cut short).
consistent() {
  local got
  read -r -a got <<< "$(probe "$1")"
  ((got[0] >= 1)) || fail "$case: $1 has no frame"
  awk -v f="${got[0]}" -v r="${got[1]}" -v d="${got[2]}" 'BEGIN {
    split(r, q, "/"); w = f * q[2] / q[1]; exit !(d - w < 0.0015 && w - d < 0.0015) }' ||
    fail "$case: $1 lasts ${got[2]} s for ${got[0]} frames at ${got[1]}"
}

# last_is_screenshot FORMAT VIDEO SHOT
last_is_screenshot() {
  local frames
  frames=$(probe "$2" | cut -d' ' -f1)
  frame_png "$2" $((frames - 1)) last.png
  same_picture "$1" last.png "$3" || fail "$case: the last frame of $2 is not $3"
}

for format in webm mp4; do
  # The MP4's default scale, given also to the screenshots it is compared with.
  scale=()
  [[ $format == mp4 ]] && scale=(--capture-scale 2)
  run=("$orbilux" --headless "${scale[@]}")

  # case | options | frames | rate | seconds | the last frame: the run's
  # screenshot, or that of the run of this many frames. A run of N frames is
  # N retraces; a quit's farewell, shown at the end, gets one more. At 60 a
  # second from 70 Hz retrace 699 (every seventh, from the seventh on) is
  # left out, so the last frame is retrace 698, which ends frame 699.
  while IFS='|' read -r name options frames rate seconds last; do
    [[ -z $name ]] && continue
    case="$format: $name"
    # shellcheck disable=SC2086 # the options are words
    "${run[@]}" $options --record "v.$format" --screenshot end.png > /dev/null 2> err < /dev/null ||
      { fail "$case: exit $? ($(head -c 300 err))"; continue; }
    check_timing "v.$format" "$frames" "$rate" "$seconds"
    if [[ -n $last ]]; then
      "${run[@]}" --keys turn.keys --frames "$last" --screenshot end.png > /dev/null < /dev/null
    fi
    last_is_screenshot "$format" "v.$format" end.png
  done << CASES
ten seconds at 70 Hz|--keys turn.keys --frames 700|700|70/1|10.000|
a flight whose keys quit at frame 350|--keys $here/../../share/flights/drift.keys|351|70/1|5.014|
a script that quits before the frame limit|--keys quits.keys --frames 1000|101|70/1|1.443|
EGA, 59.7 Hz|--refresh 59.7 --keys turn.keys --frames 597|597|597/10|10.000|
60 a second from 70 Hz|--video-rate 60 --keys turn.keys --frames 700|600|60/1|10.000|699
60 a second, a quit at the end|--video-rate 60 --keys quits.keys|87|60/1|1.450|
the start-up alone|--frames 0|1|70/1|0.014|
CASES

  # Sampled frames of one run against the screenshots of shorter runs: frame
  # 0 is the first picture (the title screen), frame K-1 the end of a run of K
  # frames.
  case="$format: sampled frames against screenshots"
  "${run[@]}" --keys turn.keys --frames 700 --record "long.$format" > /dev/null
  for k in 0 2 351 700; do
    "${run[@]}" --keys turn.keys --frames "$k" --screenshot "shot$k.png" > /dev/null
    frame_png "long.$format" $((k > 0 ? k - 1 : 0)) "frame$k.png"
    same_picture "$format" "frame$k.png" "shot$k.png" ||
      fail "$case: frame $((k > 0 ? k - 1 : 0)) is not the screenshot of --frames $k"
  done

  # The title screen held still for most of 1400 frames, with a few changes
  # between: a frame that shows the same picture again shows the last one.
  case="$format: a picture held still"
  : > still.keys
  "${run[@]}" --keys still.keys --frames 1400 --record "still.$format" > /dev/null
  for k in 2 300 700 1400; do
    "${run[@]}" --keys still.keys --frames "$k" --screenshot "still$k.png" > /dev/null
    frame_png "still.$format" $((k - 1)) "stillframe$k.png"
    same_picture "$format" "stillframe$k.png" "still$k.png" ||
      fail "$case: frame $((k - 1)) is not the screenshot of --frames $k"
  done

  # A stop signal mid-run: the file is whole, its time its frames', and its
  # last frame what the run ended with.
  case="$format: SIGTERM mid-run"
  rm -f "r.$format" s.png
  env --default-signal=INT "${run[@]}" --keys turn.keys --frames 100000000 \
    --record "r.$format" --screenshot s.png > /dev/null 2> err < /dev/null &
  pid=$!
  deadline=$((SECONDS + limit))
  size=0
  while ((size < 300000 && SECONDS < deadline)) && kill -0 "$pid" 2> /dev/null; do
    temporary=$(find . -maxdepth 1 -name ".r.$format.??????" | head -1)
    size=$([[ -n $temporary ]] && stat -c %s "$temporary" || echo 0)
    sleep 0.05
  done
  ((size >= 300000)) || fail "$case: the recording's temporary did not reach 300000 bytes in ${limit}s"
  kill -TERM "$pid"
  wait "$pid"
  rc=$?
  pid=""
  ((rc == 143)) || fail "$case: exit $rc, not 143 ($(head -c 300 err))"
  if [[ -s r.$format ]]; then
    decodes_whole "r.$format"
    consistent "r.$format"
    last_is_screenshot "$format" "r.$format" s.png
  else
    fail "$case: no recording"
  fi
done

# The CRT look: each sampled frame is the look's screenshot of its run, of
# either monitor, with 4:3 (the look's picture in black bars) or square
# pixels. An MP4's 4:2:0 colour cannot keep the colour of a line narrower
# than two of the look's columns (its columns are not whole picture pixels),
# so its frames are held to 44 dB PSNR instead: the right frame gives 46-48,
# the other monitor's 40-41, a frame before it below 30. At capture scale 1 the picture is too small: the run says so in
# one line and records sharp, the same bytes as without the look.
while IFS='|' read -r name format options; do
  [[ -z $name ]] && continue
  case="$format with the CRT look: $name"
  # shellcheck disable=SC2086 # the options are words
  "$orbilux" --headless --look crt $options --keys turn.keys --frames 351 \
    --record "look.$format" > /dev/null 2> err < /dev/null ||
    { fail "$case: exit $? ($(head -c 300 err))"; continue; }
  [[ -s err ]] && fail "$case: the run said $(head -c 300 err)"
  for k in 0 2 351; do
    # shellcheck disable=SC2086
    "$orbilux" --headless --look crt $options --keys turn.keys --frames "$k" \
      --screenshot "lookshot$k.png" > /dev/null < /dev/null
    frame_png "look.$format" $((k > 0 ? k - 1 : 0)) "lookframe$k.png"
    same_look "$format" "lookframe$k.png" "lookshot$k.png" ||
      fail "$case: frame $((k > 0 ? k - 1 : 0)) is not the look's screenshot of --frames $k"
  done
done << CASES
crisp|webm|
soft|webm|--monitor soft
square pixels at scale 3|webm|--square-pixels --capture-scale 3
crisp|mp4|
soft, square pixels|mp4|--monitor soft --square-pixels
CASES
# (An MP4's scale is even, so 2 or more: never too small.)
case="webm with the CRT look at capture scale 1"
"$orbilux" --headless --keys turn.keys --frames 20 --record sharp.webm > /dev/null < /dev/null
"$orbilux" --headless --look crt --keys turn.keys --frames 20 --capture-scale 1 \
  --record small.webm > /dev/null 2> err < /dev/null
[[ $(cat err) == "orbilux: --record: the picture is too small for the CRT look (it needs 700 rows): shown sharp" ]] ||
  fail "$case: the run said: $(head -c 300 err)"
cmp -s sharp.webm small.webm || fail "$case: the video is not the sharp one"

# The window's --loop, ended by a signal after the replay went round twice:
# one whole file across the runs.
# shellcheck source=../x_server.sh
source "$here/../x_server.sh"
if command -v Xvfb > /dev/null && start_xvfb "$work" 1024x768x24; then
  case="window: --loop into a WebM, ended by SIGTERM"
  env --default-signal=INT SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME="$work" \
    XDG_STATE_HOME="$work" "$orbilux" --window --keys short.keys --loop --record loop.webm \
    --screenshot loop.png > out 2> err < /dev/null &
  pid=$!
  # Each round holds the title screen two seconds: three rounds are past
  # when the farewell has been shown twice, which the run's time tells.
  deadline=$((SECONDS + limit))
  until grep -q 'recording to' err || ((SECONDS >= deadline)); do sleep 0.05; done
  grep -q 'recording to' err || fail "$case: the recording did not start in ${limit}s"
  start=$SECONDS
  while ((SECONDS - start < 6 && SECONDS < deadline)) && kill -0 "$pid" 2> /dev/null; do
    sleep 0.1
  done
  kill -TERM "$pid"
  wait "$pid"
  rc=$?
  pid=""
  ((rc == 143)) || fail "$case: exit $rc, not 143 ($(head -c 300 err))"
  if [[ -s loop.webm ]]; then
    decodes_whole loop.webm
    consistent loop.webm
    last_is_screenshot webm loop.webm loop.png
    frames=$(probe loop.webm | cut -d' ' -f1)
    ((frames >= 6 * 70 * 9 / 10)) || fail "$case: $frames frames for 6 s at 70 Hz"
  else
    fail "$case: no recording"
  fi

  # A paused window: the paused time is left out of the video, as it is
  # from the clock, and the file is whole once q ends the run. The
  # screenshot is taken at the MP4's scale.
  case="window: a pause while recording an MP4"
  begun=$(date +%s.%N)
  env SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME="$work" \
    XDG_STATE_HOME="$work" "$orbilux" --window --stats --capture-scale 2 --record paused.mp4 \
    --screenshot paused.png > out 2> err < /dev/null &
  pid=$!
  window=$(find_window '^Orbilux' "$limit")
  if [[ -n $window ]] && focus_window "$window"; then
    xdotool key x
    sleep 0.5
    xdotool key Pause
    timeout "$limit" xdotool search --sync --name '^Orbilux v\.1b - paused' > /dev/null ||
      fail "$case: the title did not say paused in ${limit}s"
    sleep 2
    xdotool key f
    timeout "$limit" xdotool search --sync --name '^Orbilux v\.1b( \[recording\])?$' > /dev/null ||
      fail "$case: the title still said paused after ${limit}s"
    sleep 0.5
    xdotool key q
  else
    fail "$case: no window to send keys to in ${limit}s"
    kill -TERM "$pid"
  fi
  wait "$pid"
  rc=$?
  pid=""
  lasted=$(awk -v a="$begun" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  ((rc == 0)) || fail "$case: exit $rc, not 0 ($(head -c 300 err))"
  paused=$(grep -o 'paused [0-9.]* s' err | awk '{print $2}')
  if [[ -s paused.mp4 && -n $paused ]]; then
    decodes_whole paused.mp4
    consistent paused.mp4
    last_is_screenshot mp4 paused.mp4 paused.png
    seconds=$(probe paused.mp4 | cut -d' ' -f3)
    awk -v v="$seconds" -v p="$paused" -v l="$lasted" 'BEGIN { exit !(p >= 1.9 && v + p <= l) }' ||
      fail "$case: the video lasts $seconds s, paused $paused s, of a run of $lasted s"
  else
    fail "$case: no recording, or no paused time told ($(head -c 300 err))"
  fi
else
  echo "no Xvfb: the window's cases are skipped"
fi

((failures == 0)) || exit 1
echo "every video had its frames at their times, and the pictures of its screenshots"
