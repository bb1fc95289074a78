// SIGINT and SIGTERM end the window's run like the quit command.
#pragma once

#include <csignal>

namespace orbilux {

// While one lives, SIGINT and SIGTERM only note that they came; the old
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
};

// True once SIGINT or SIGTERM came while StopSignals lived.
bool StopSignalled();

}  // namespace orbilux
