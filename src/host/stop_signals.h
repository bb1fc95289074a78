// What asks a run to end from outside (SIGINT, SIGTERM, SIGHUP, SIGPIPE; on
// Windows Ctrl+C, Ctrl+Break and closing the console) ends it the way the
// quit command does on every host: the outputs are completed and put in
// place, then the program ends by the signal that came (main).
#pragma once

namespace orbilux {

// While one lives, the stop signals only note that they came (the first one
// is kept) and wake whoever polls WakeFd(); the old handlers come back when it
// goes. A signal the program was started with ignored (nohup's SIGHUP) stays
// ignored. A write to a reader that went away fails with EPIPE instead of
// ending the process at once.
class StopSignals {
 public:
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

  // Readable once a stop signal came (POSIX; -1 on Windows, where nothing
  // polls for it): poll it beside the host's input, then Drain.
  static int WakeFd();
  static void Drain();
};

// The first stop signal that came while StopSignals lived; 0 while none has.
int StopSignalCaught();
inline bool StopSignalled() { return StopSignalCaught() != 0; }

}  // namespace orbilux
