/*
 * Ties the os layer's stop-signal handling to an object's lifetime, from constructor to
 * destructor.
 */
#include "host/host_signals.h"

#include <span>

namespace orbilux {

HostSignals::HostSignals(std::initializer_list<int> heard) {
  os::BeginStopSignals(std::span<const int>(heard.begin(), heard.size()));
}

HostSignals::~HostSignals() { os::EndStopSignals(); }

}  // namespace orbilux
