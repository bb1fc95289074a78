// Signals, suspend and resume, and the sequences that leave the terminal as
// it was found.
#pragma once

#include <csignal>
#include <initializer_list>

namespace orbilux {

// The signals the terminal answers itself, beside those that stop the run;
// all come through the hosts' one self-pipe (HostSignals).
inline constexpr std::initializer_list<int> kTerminalSignals = {SIGWINCH, SIGTSTP, SIGCONT};

// What the signals that came since the last look ask for.
struct SignalRequests {
  bool resize = false;   // SIGWINCH
  bool suspend = false;  // SIGTSTP
  bool resume = false;   // SIGCONT after a stop the program did not make itself
  int stop = 0;          // the first signal that stops the run, or 0
};

class TerminalSignals {
 public:
  // Takes every signal that came.
  SignalRequests Take();
  // Ctrl-Z: leaves the terminal as it was found and stops the process; once
  // continued, enters it again. False when the terminal refused raw mode.
  bool Suspend();

 private:
  bool resumedItself_ = false;  // the SIGCONT that ends Suspend is still to come
};

// The sequences tty writes on entering and leaving, for what the terminal was
// found to speak, and what ends a frame cut off: CAN, and the end of the
// synchronized update it began, if it began one.
void SetTerminalSequences(bool kittyKeyboard, bool kittyGraphics, bool synchronized);

}  // namespace orbilux
