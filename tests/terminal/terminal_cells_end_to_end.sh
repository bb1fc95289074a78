#!/usr/bin/env bash
# The cells chosen from what the terminal can show, checked on the bytes the
# program sends: in a tmux pane, the program started with TERM, COLORTERM and
# the locale of a UTF-8 terminal, a terminal without UTF-8, the Linux console
# and a VT100, flown from the title to the farewell. --stats names the choice.
# Usage: terminal_cells_end_to_end.sh PATH/TO/orbilux
set -u
binary=$1

server="orbilux-cells-$$"
source "$(dirname "$0")/tmux_pane.sh"
work=$(mktemp -d)
trap 't kill-server 2> /dev/null; rm -rf "$work"' EXIT

# The program with the environment assignments $1 and the arguments after it
# in a fresh pane, everything
# the pane is sent kept in $work/bytes and the program's stderr in $work/err:
# the title, a key, a little flight, q. False where it did not get so far.
fly() {
  t kill-session -t e2e 2> /dev/null
  t new-session -d -s e2e -x 120 -y 45 "env PS1='$ ' bash --norc --noprofile -i"
  # The server stays while it has no session, for the next case's.
  t set-option -s exit-empty off
  t set-option -t e2e window-size manual > /dev/null
  wait_for '\$' || { fail "no shell prompt"; return 1; }
  rm -f "$work/bytes" "$work/err"
  t pipe-pane -t e2e "cat > '$work/bytes'"
  t send-keys -t e2e "clear; env $1 '$binary' --terminal --stats ${*:2} 2> '$work/err'; echo \"EXIT=\$?\"" Enter
  wait_for 'Press any key to begin' || { fail "no start prompt"; return 1; }
  t send-keys -t e2e x
  sleep 1
  t send-keys -t e2e F F Right Up
  sleep 0.8
  t send-keys -t e2e q
  expect_exit 0 || return 1
  screen | grep -q 'See ya later!' || fail "no \"See ya later!\" in the pane"
  t pipe-pane -t e2e
  return 0
}

# Bytes of $work/bytes at or above 0x80 (none in ASCII).
high_bytes() { LC_ALL=C tr -d '\000-\177' < "$work/bytes" | wc -c; }
# The distinct SGR sequences sent, one a line.
sgr_sequences() { LC_ALL=C grep -aoE $'\x1b\\[[0-9;]*m' "$work/bytes" | sort -u; }
# Whether an SGR sequence sets a colour of the 256-colour palette or in RGB.
extended_colours() { sgr_sequences | grep -qE '[[;][34]8;[25];'; }
# Whether one sets a colour of the 16 (30..37, 40..47, 90..97, 100..107).
sixteen_colours() { sgr_sequences | grep -qE '[[;](3[0-7]|4[0-7]|9[0-7]|10[0-7])[;m]'; }
expect_stats() {
  grep -qF "orbilux: terminal: $1" "$work/err" || fail "--stats does not say \"$1\": $(cat "$work/err")"
}

case="a UTF-8 terminal: braille in 256 colours"
if fly "TERM=xterm-256color COLORTERM= LC_ALL= LC_CTYPE= LANG=C.UTF-8"; then
  LC_ALL=C grep -aq $'\xe2[\xa0-\xa3]' "$work/bytes" || fail "no braille cells sent"
  extended_colours || fail "no 256-colour codes sent"
  expect_stats "cells: braille (chosen for a UTF-8 terminal), 256 colours, text in UTF-8"
fi

case="LANG=C: ASCII only"
if fly "TERM=xterm-256color COLORTERM= LC_ALL= LC_CTYPE= LANG=C"; then
  [[ $(high_bytes) == 0 ]] || fail "$(high_bytes) bytes above ASCII sent"
  extended_colours || fail "the colours TERM names were not used"
  expect_stats "cells: ascii (chosen for a locale that is not UTF-8), 256 colours, text in ASCII"
fi

case="LC_ALL=C over a UTF-8 LANG"
if fly "TERM=xterm LC_ALL=C LANG=C.UTF-8"; then
  [[ $(high_bytes) == 0 ]] || fail "$(high_bytes) bytes above ASCII sent"
  expect_stats "cells: ascii (chosen for a locale that is not UTF-8)"
fi

# The title, the picture and the farewell need nothing beyond ASCII on the
# console; the unit tests check every character it can be sent against its font.
case="the Linux console: its font and its 16 colours"
if fly "TERM=linux COLORTERM=truecolor LC_ALL= LC_CTYPE= LANG=C.UTF-8"; then
  [[ $(high_bytes) == 0 ]] || fail "$(high_bytes) bytes above ASCII sent"
  extended_colours && fail "256-colour or RGB codes sent: $(sgr_sequences | grep -E '[34]8;' | head -3 | cat -v)"
  sixteen_colours || fail "no colours sent"
  expect_stats "cells: ascii (chosen for the Linux console), 16 colours, text in the Linux console font's characters"
fi

case="a VT100: ASCII without colour"
if fly "TERM=vt100 COLORTERM=truecolor LC_ALL= LC_CTYPE= LANG=C.UTF-8"; then
  [[ $(high_bytes) == 0 ]] || fail "$(high_bytes) bytes above ASCII sent"
  others=$(sgr_sequences | grep -vxF $'\x1b[0m' | cat -v)
  [[ -z $others ]] || fail "SGR sequences other than the reset sent: $others"
  expect_stats "cells: ascii (chosen for a VT100), no colour, text in ASCII"
fi

case="--cells wins over the choice, the colours still follow the terminal"
if fly "TERM=linux LC_ALL= LC_CTYPE= LANG=C.UTF-8 COLORTERM=truecolor" --cells halfblock; then
  LC_ALL=C grep -aq $'\xe2\x96[\x80\x84\x88]' "$work/bytes" || fail "no half blocks sent"
  extended_colours && fail "256-colour or RGB codes sent to the console"
  expect_stats "cells: halfblock (as --cells asked), 16 colours"
fi

end_cases
