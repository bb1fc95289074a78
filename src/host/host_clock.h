// The clocks the hosts under the PC read.
#pragma once

#include <cstdint>

namespace orbilux {

// Monotonic time in nanoseconds, from an arbitrary origin.
int64_t MonotonicNanos();
// CPU time the process has used, user and system, in nanoseconds.
int64_t ProcessCpuNanos();

}  // namespace orbilux
