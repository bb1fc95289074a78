// SIGINT, SIGTERM and SIGHUP (on Windows Ctrl+C, Ctrl+Break and closing the
// console) end the window's run like the quit command, as they end the
// terminal's; the program then ends by the signal that came.
#pragma once

namespace orbilux {

// While one lives, SIGINT, SIGTERM and SIGHUP only note that they came; the old
// handlers come back when it goes. A signal the program was started with
// ignored (nohup's SIGHUP) stays ignored.
class StopSignals {
 public:
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();
};

// The first of SIGINT, SIGTERM and SIGHUP that came while StopSignals lived;
// 0 while none has.
int StopSignalCaught();
inline bool StopSignalled() { return StopSignalCaught() != 0; }

}  // namespace orbilux
