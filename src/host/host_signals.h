// The signals of a run, shared by every host that has them. What asks a run
// to end from outside (SIGINT, SIGTERM, SIGHUP, SIGPIPE; on Windows Ctrl+C,
// Ctrl+Break and closing the console) ends it the way the quit command does
// on every host: the outputs are completed and put in place, then the
// program ends by the signal that came (main). The signals a host answers
// itself (the terminal's resize, suspend and resume) come through the same
// self-pipe: the host polls os::SignalWakeFd() beside its input and takes
// each with os::TakeSignal().
#pragma once

#include <initializer_list>

#include "os/os.h"

namespace orbilux {

// While one lives, the stop signals only note that they came (the first one
// is kept: os::StopSignalPending) and, with the `heard` ones, wake whoever
// polls os::SignalWakeFd(); the old handlers come back when it goes. A
// signal the program was started with ignored (nohup's SIGHUP) stays
// ignored. A write to a reader that went away fails with EPIPE instead of
// ending the process at once.
class HostSignals {
 public:
  explicit HostSignals(std::initializer_list<int> heard = {});
  HostSignals(const HostSignals&) = delete;
  HostSignals& operator=(const HostSignals&) = delete;
  ~HostSignals();
};

}  // namespace orbilux
