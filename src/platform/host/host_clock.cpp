/*
 * Reads two system clocks in nanoseconds: one that setting the date does not move, and the
 * processor time this process has used.
 */
#include "platform/host/host_clock.h"

#include <sys/resource.h>

#include <ctime>

namespace orbilux {

namespace {
constexpr int64_t kNanosPerSecond = 1'000'000'000;
}  // namespace

int64_t MonotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * kNanosPerSecond + now.tv_nsec;
}

int64_t ProcessCpuNanos() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto nanos = [](const timeval& t) {
    return int64_t{t.tv_sec} * kNanosPerSecond + int64_t{t.tv_usec} * 1000;
  };
  // Sums all threads, so it can grow faster than MonotonicNanos.
  return nanos(usage.ru_utime) + nanos(usage.ru_stime);
}

}  // namespace orbilux
