// SIGINT, SIGTERM and SIGHUP end the window's run like the quit command, as
// they end the terminal's.
#pragma once

#include <csignal>

namespace orbilux {

// While one lives, SIGINT, SIGTERM and SIGHUP only note that they came; the old
// handlers come back when it goes.
class StopSignals {
 public:
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

 private:
  struct sigaction oldInterrupt_ {};
  struct sigaction oldTerminate_ {};
  struct sigaction oldHangUp_ {};
};

// True once SIGINT, SIGTERM or SIGHUP came while StopSignals lived.
bool StopSignalled();

}  // namespace orbilux
