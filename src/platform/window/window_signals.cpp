/*
 * Notes the first stop signal in a flag for the run to poll, and puts the previous handlers back
 * at the end. The number outlives the destructor, until the next StopSignals clears it.
 */
#include "platform/window/window_signals.h"

#include <csignal>

namespace orbilux {
namespace {

volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal) {
  if (gStopSignal == 0) gStopSignal = signal;
}

// Catches `signal` unless it is ignored; `old` gets what it did before.
void Catch(int signal, struct sigaction& old) {
  sigaction(signal, nullptr, &old);
  if (old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals() {
  // Cleared before the handlers go in, so a signal caught during setup is kept.
  gStopSignal = 0;
  Catch(SIGINT, oldInterrupt_);
  Catch(SIGTERM, oldTerminate_);
  Catch(SIGHUP, oldHangUp_);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &oldInterrupt_, nullptr);
  sigaction(SIGTERM, &oldTerminate_, nullptr);
  sigaction(SIGHUP, &oldHangUp_, nullptr);
}

int StopSignalCaught() { return gStopSignal; }

}  // namespace orbilux
