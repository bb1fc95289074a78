/*
 * Times a run and formats its figures as one line. Construction notes the starting monotonic and
 * CPU clocks, presented pages feed a histogram of intervals, and Write measures both clocks
 * against their starts at the moment it is called. Key latencies come from the meter passed in,
 * frames and missed retraces from the caller.
 */
#include "hosts/window/window_stats.h"

#include "common/error.h"
#include "common/formatted_text.h"
#include "os/os.h"

namespace orbilux {

WindowStats::WindowStats()
    : startNanos_(os::MonotonicNanos()), startCpuNanos_(os::ProcessCpuNanos()) {}

void WindowStats::PagePresented(int64_t now) {
  // Zero stands for no page yet, so the first adds no interval: pages at 100, 120 and 150 ms
  // record 20 and 30 ms.
  if (lastPresent_ != 0) presentIntervals_.Add(now - lastPresent_);
  lastPresent_ = now;
}

void WindowStats::Write(std::FILE* out, int64_t frames, const PcCounters& counters,
                        const LatencyMeter& keys, double retraceHz, const char* pathName) const {
  constexpr double kNanosPerSecond = 1e9;
  const double seconds = static_cast<double>(os::MonotonicNanos() - startNanos_) / kNanosPerSecond;
  // Set against elapsed time below: 3 s of CPU in 2 s prints 150.0%, and no elapsed time prints
  // 0.0 instead of dividing by zero.
  const double cpu = static_cast<double>(os::ProcessCpuNanos() - startCpuNanos_) / kNanosPerSecond;
  const auto ms = [](int64_t nanos) { return static_cast<double>(nanos) / 1e6; };
  const DurationHistogram& latency = keys.FromArrival();
  const DurationHistogram& fromRead = keys.FromRead();
  Warn(out,
       Formatted(
           "frames %lld, missed retraces %llu, present interval median %.2f ms "
           "p99 %.2f ms, cpu %.1f%% of a core, key latency median %.1f ms max %.1f ms "
           "(%llu keys; from the demo's read median %.1f ms max %.1f ms), retrace %.2f Hz, "
           "%s",
           static_cast<long long>(frames), static_cast<unsigned long long>(counters.missedRetraces),
           ms(presentIntervals_.PercentileNanos(0.5)), ms(presentIntervals_.PercentileNanos(0.99)),
           seconds > 0 ? 100.0 * cpu / seconds : 0.0, ms(latency.PercentileNanos(0.5)),
           ms(latency.MaxNanos()), static_cast<unsigned long long>(latency.Count()),
           ms(fromRead.PercentileNanos(0.5)), ms(fromRead.MaxNanos()), retraceHz, pathName));
}

}  // namespace orbilux
