/*
 * Collects frame counts and sizes during the flight and prints them at its end. Each written frame
 * adds to a histogram with one bucket per byte count, so a median comes from walking the buckets,
 * with no list of frames kept. Start sets only the clocks that Print measures from and leaves the
 * counts as they are.
 */
#include "hosts/terminal/terminal_stats.h"

#include <algorithm>
#include <cstdio>

#include "common/error.h"
#include "common/formatted_text.h"
#include "os/os.h"

namespace orbilux {

void TerminalStats::Start() {
  startNanos_ = os::MonotonicNanos();
  startCpu_ = os::ProcessCpuNanos();
}

void TerminalStats::Written(size_t bytes) {
  ++framesWritten_;
  maxBytes_ = std::max<uint64_t>(maxBytes_, bytes);
  // Frames of 65535 bytes or more share the last bucket; `maxBytes_` still holds the true size.
  ++histogram_[std::min(bytes, kHistogramSize - 1)];
}

size_t TerminalStats::MedianBytes(bool allFrames) const {
  // The min keeps the unsigned subtraction from wrapping.
  const uint64_t zeros = allFrames ? frames_ - std::min(frames_, framesWritten_) : 0;
  const uint64_t total = zeros + framesWritten_;
  if (total == 0) return 0;
  uint64_t seen = zeros;
  // With 10 frames of which 4 were written, 6 zeros already make half, so the median is 0.
  if (seen * 2 >= total) return 0;
  for (size_t bytes = 0; bytes < kHistogramSize; ++bytes) {
    seen += histogram_[bytes];
    // An even count gives the lower middle value: sizes 100 and 200 give 100.
    if (seen * 2 >= total) return bytes;
  }
  return kHistogramSize - 1;
}

void TerminalStats::Print(const PcCounters& counters, std::string_view cells) const {
  const double seconds = static_cast<double>(os::MonotonicNanos() - startNanos_) / 1e9;
  const double cpu = static_cast<double>(os::ProcessCpuNanos() - startCpu_) / 1e9;
  Warn(stderr,
       Formatted("terminal: %llu frames in %.1f s of flight, %llu dropped (the "
                 "terminal was busy), %llu retraces missed; bytes written per frame: median "
                 "%zu, max %llu (median %zu over the %llu frames that changed something); "
                 "CPU %.2f%% of one core",
                 static_cast<unsigned long long>(frames_), seconds,
                 static_cast<unsigned long long>(framesDropped_),
                 static_cast<unsigned long long>(counters.missedRetraces), MedianBytes(true),
                 static_cast<unsigned long long>(maxBytes_), MedianBytes(false),
                 static_cast<unsigned long long>(framesWritten_),
                 seconds > 0 ? 100.0 * cpu / seconds : 0.0));
  Warn(stderr, "terminal: " + std::string(cells));
}

}  // namespace orbilux
