#!/usr/bin/env bash
# Keeping a flight in the window, under Xvfb, driven by xdotool: F12 twice and
# Shift+F12 twice leave two 640x480 screenshots and a GIF of several frames in
# the capture folder; the keys of a live flight, recorded, replay headless as
# the same flight as the live run's trace; Pause halts the demo, says so in
# the title and swallows the key that ends it; a remembered window opens at
# the size it was left at; a looping replay starts again from the title
# screen.
# Skips (77) where Xvfb is not installed.
set -uo pipefail
orbilux=$1

source "$(dirname "$0")/x_session.sh" import identify
# No settings file of the user's.
export XDG_CONFIG_HOME=$work/config

# The title may carry a suffix, such as " [recording]".
window_title='^Orbilux v\.1b'
ended() { expect_exit_ok "$1"; }

# Captures: F12 twice, then Shift+F12 to start and to stop a recording.
caps=$work/captures
start_window --screenshot-dir "$caps"
xdotool key x
sleep 0.5
xdotool key F12
xdotool key F12
xdotool key f Right
xdotool key shift+F12
sleep 0.3
timeout "${X_WAIT_LIMIT:-60}" xdotool search --sync --name '\[recording\]' > /dev/null || fail "no recording marker in the title"
sleep 1.0
xdotool key shift+F12
sleep 0.5
xdotool key q
ended "q"
pngs=("$caps"/orbilux-*.png)
gifs=("$caps"/orbilux-*.gif)
[[ ${#pngs[@]} == 2 && -f ${pngs[0]} ]] || fail "not two screenshots in $caps: $(ls "$caps")"
for png in "${pngs[@]}"; do
  [[ $(identify -format '%wx%h' "$png") == 640x480 ]] || fail "$png is $(identify -format '%wx%h' "$png")"
  [[ $(basename "$png") =~ ^orbilux-[0-9]{4}(-[0-9]{2}){5}(-[0-9]+)?\.png$ ]] || fail "named $png"
done
[[ ${#gifs[@]} == 1 && -f ${gifs[0]} ]] || fail "not one recording in $caps: $(ls "$caps")"
frames=$(identify "${gifs[0]}" | wc -l)
[[ $frames -ge 10 ]] || fail "the recording has $frames frames"
[[ $(identify -format '%W %H\n' "${gifs[0]}" | head -1) == "640 480" ]] || fail "the recording is not 640x480"
grep -q "screenshot saved to $caps/orbilux-" "$work/err" || fail "no message of the screenshot"
grep -q "recording saved to $caps/orbilux-" "$work/err" || fail "no message of the recording"

# A live flight with a mix of keys, its keys recorded and its trace written,
# against the headless replay of the recorded keys.
start_window --record-keys "$work/live.keys" --trace "$work/live.jsonl"
xdotool key x
sleep 0.3
for key in f f Right Up a Left b 8 5 plus minus Down c v f Right Right; do
  xdotool key "$key"
  sleep 0.15
done
xdotool key q
ended "the live flight"
"$orbilux" --headless --keys "$work/live.keys" --trace "$work/replay.jsonl" > /dev/null ||
  fail "the recorded keys do not replay: $(cat "$work/live.keys")"
live_frames=$(wc -l < "$work/live.jsonl")
[[ $live_frames -ge 100 ]] || fail "the live run traced $live_frames frames"
# The readout may differ where the live run missed a retrace; all else is the same.
strip() { sed 's/"statusText":"[^"]*",//' "$1"; }
cmp -s <(strip "$work/live.jsonl") <(strip "$work/replay.jsonl") ||
  fail "the replay's flight differs from the live one: $(diff <(strip "$work/live.jsonl") <(strip "$work/replay.jsonl") | head -3)"

# Pause: nothing moves until the next key, which is swallowed; the title
# says so meanwhile; the time paused is told apart and is no missed retrace.
start_window --stats --trace "$work/paused.jsonl"
xdotool key x
sleep 0.3
xdotool key Right
sleep 0.3
xdotool key Pause
sleep 0.2
timeout "${X_WAIT_LIMIT:-60}" xdotool search --sync --name '^Orbilux v\.1b - paused$' > /dev/null ||
  fail "the title does not say the demo is paused"
shot pause1
sleep 0.8
shot pause2
cmp -s "$work/pause1.ppm" "$work/pause2.ppm" || fail "the picture moved while paused"
xdotool key f
sleep 0.3
timeout "${X_WAIT_LIMIT:-60}" xdotool search --sync --name '^Orbilux v\.1b$' > /dev/null ||
  fail "the title says paused after the pause"
xdotool key q
ended "q after a pause"
grep -q '"speed":0,' "$work/paused.jsonl" || fail "no frame at rest"
grep -q '"speed":[1-9]' "$work/paused.jsonl" && fail "the key that ended the pause reached the demo"
paused=$(grep -o 'paused [0-9.]* s by 1 pauses' "$work/err" | awk '{print $2}')
[[ -n $paused ]] && awk -v p="$paused" 'BEGIN { exit !(p >= 0.9) }' || fail "paused time not told: $(cat "$work/err")"

# remember-window: the size a window is left at is the size of the next.
export XDG_STATE_HOME=$work/state
start_window --remember-window
xdotool key x
xdotool windowsize "$wid" 900 700
sleep 0.5
xdotool key q
ended "q with remember-window"
grep -qx 'width = 900' "$XDG_STATE_HOME/orbilux/window.conf" ||
  fail "the size was not kept: $(cat "$XDG_STATE_HOME/orbilux/window.conf")"
printf 'remember-window = true\n' > "$work/remember.conf"
start_window --config "$work/remember.conf"
size=$(xdotool getwindowgeometry "$wid" | grep -o '[0-9]*x[0-9]*$')
[[ $size == 900x700 ]] || fail "the window opened at $size, not the kept 900x700"
xdotool key x
sleep 0.2
xdotool key q
ended "q in the remembered window"

# A looping replay: the script's q ends each run, and each starts again.
printf '0 x\n1 f\n2 right\n20 q\n' > "$work/short.keys"
start_window --keys "$work/short.keys" --loop --stats
sleep 8
kill -TERM "$app_pid"
expect_exit_status 143 "SIGTERM in a loop"
runs=$(grep -o 'runs [0-9]*' "$work/err" | awk '{print $2}')
[[ -n $runs && $runs -ge 3 ]] || fail "the replay ran ${runs:-?} times in 8 s"
echo "window sharing end-to-end: all checks passed"
