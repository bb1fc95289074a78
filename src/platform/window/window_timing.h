// The window's retrace rate and the durations --stats reports.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace orbilux {

// The retrace rate the emulated PC paces by. An asked-for rate wins. With
// `followDisplay` it is the display's own refresh. Otherwise it is the
// display's refresh divided by the whole number that brings it nearest to the
// VGA card's 70 Hz (60 stays 60, 120 gives 60, 144 gives 72), so that every
// retrace lasts the same number of display refreshes and motion stays even.
// A display of unknown refresh (0) gives 70.
double RetraceRate(std::optional<double> requestedHz, bool followDisplay, int displayHz);

// Durations counted in 10 us bins up to 200 ms (longer ones in the last bin),
// with the exact maximum. Fixed size: adding never allocates.
class DurationHistogram {
 public:
  static constexpr int64_t kBinNanos = 10'000;
  static constexpr size_t kBins = 20'000;

  void Add(int64_t nanos);
  uint64_t Count() const { return count_; }
  int64_t MaxNanos() const { return max_; }
  // The centre of the bin that holds the p-th fraction (0 < p <= 1) of the
  // durations by rank; 0 when empty.
  int64_t PercentileNanos(double p) const;

 private:
  std::array<uint32_t, kBins> bins_{};
  uint64_t count_ = 0;
  int64_t max_ = 0;
};

}  // namespace orbilux
