/*
 * Forwards both clock readings to the os layer, unchanged.
 */
#include "host/host_clock.h"

#include "os/os.h"

namespace orbilux {

int64_t MonotonicNanos() { return os::MonotonicNanos(); }

int64_t ProcessCpuNanos() { return os::ProcessCpuNanos(); }

}  // namespace orbilux
