// Signals, suspend and resume, and the sequences that leave the terminal as
// it was found.
#pragma once

namespace orbilux {

// What the signals that came since the last look ask for.
// The signals that stop the run are StopSignals' (platform/host).
struct SignalRequests {
  bool resize = false;   // SIGWINCH
  bool suspend = false;  // SIGTSTP
  bool resume = false;   // SIGCONT after a stop the program did not make itself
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
