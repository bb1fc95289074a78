#include "host/stop_signals.h"

#include <atomic>

#include "os/os.h"

namespace orbilux {
namespace {

// Set by a signal handler or, on Windows, by the console's thread.
std::atomic<int> gStopSignal = 0;
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int signal) {
  int none = 0;
  gStopSignal.compare_exchange_strong(none, signal);
}

}  // namespace

StopSignals::StopSignals() {
  gStopSignal = 0;
  os::BeginStopSignals(OnStopSignal);
}

StopSignals::~StopSignals() { os::EndStopSignals(); }

int StopSignals::WakeFd() { return os::StopWakeFd(); }

void StopSignals::Drain() { os::DrainStopWake(); }

int StopSignalCaught() { return gStopSignal; }

}  // namespace orbilux
