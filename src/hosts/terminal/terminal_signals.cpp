#include "hosts/terminal/terminal_signals.h"

#include <csignal>
#include <string>

#include "hosts/terminal/tty.h"
#include "os/os.h"

namespace orbilux {

SignalRequests TerminalSignals::Take() {
  SignalRequests requests;
  for (int signal = os::TakeSignal(); signal != 0; signal = os::TakeSignal()) {
    switch (signal) {
      case SIGWINCH: requests.resize = true; break;
      case SIGTSTP: requests.suspend = true; break;
      case SIGCONT:
        // Continued after a stop the program did not make itself: the shell
        // may have changed the terminal's settings meanwhile.
        if (resumedItself_) {
          resumedItself_ = false;
        } else if (tty::Entered()) {
          requests.resume = true;
        }
        break;
      default: break;
    }
  }
  requests.stop = os::StopSignalPending();
  return requests;
}

bool TerminalSignals::Suspend() {
  tty::Leave();
  struct sigaction ours {
  }, fallback{};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGTSTP, &fallback, &ours);
  raise(SIGTSTP);  // stops here until continued
  sigaction(SIGTSTP, &ours, nullptr);
  resumedItself_ = true;
  return tty::Enter();
}

void SetTerminalSequences(bool kittyKeyboard, bool kittyGraphics, bool synchronized) {
  std::string enter = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
  if (kittyKeyboard) enter += "\x1b[>1u";
  std::string leave;
  if (kittyGraphics) leave += "\x1b_Ga=d,q=2\x1b\\";
  if (kittyKeyboard) leave += "\x1b[<u";
  leave += "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
  // CAN ends any sequence the cut-off frame left open; a synchronized update
  // is ended only where it was begun.
  const std::string frameEnd = synchronized ? "\x18\x1b[?2026l" : "\x18";
  tty::SetSequences(enter, leave, frameEnd);
}

}  // namespace orbilux
