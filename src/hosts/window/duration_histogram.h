// Durations counted for the figures --stats reports.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orbilux {

// Durations counted in 10 us bins up to 200 ms (longer ones in the last bin,
// negative ones in the first), with the exact maximum. Fixed size: adding
// never allocates.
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
