// The figures --stats reports at the end of a window run, in one line.
#pragma once

#include <cstdint>
#include <cstdio>

#include "hosts/window/duration_histogram.h"
#include "hosts/window/latency_meter.h"
#include "pc/emulated_pc.h"

namespace orbilux {

class WindowStats {
 public:
  // Counts from now.
  WindowStats();
  // A graphics page was presented at `now`.
  void PagePresented(int64_t now);
  // The line: frames, missed retraces, the interval between graphics
  // presents, the CPU used, the keys' latency, the retrace rate and the
  // presenter's path.
  void Write(std::FILE* out, int64_t frames, const PcCounters& counters, const LatencyMeter& keys,
             double retraceHz, const char* pathName) const;

 private:
  int64_t startNanos_;
  int64_t startCpuNanos_;
  int64_t lastPresent_ = 0;
  DurationHistogram presentIntervals_;
};

}  // namespace orbilux
