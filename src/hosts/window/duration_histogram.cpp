/*
 * Counts durations into fixed bins and finds a percentile by adding up the bins until its rank is
 * reached.
 */
#include "hosts/window/duration_histogram.h"

#include <algorithm>
#include <cmath>

namespace orbilux {

void DurationHistogram::Add(int64_t nanos) {
  const int64_t n = std::max<int64_t>(nanos, 0);
  const auto bin = static_cast<size_t>(std::min<int64_t>(n / kBinNanos, kBins - 1));
  ++bins_[bin];
  ++count_;
  max_ = std::max(max_, n);
}

int64_t DurationHistogram::PercentileNanos(double p) const {
  if (count_ == 0) return 0;
  const double clamped = std::clamp(p, 0.0, 1.0);
  // At least 1, so p = 0 finds the first filled bin and not an empty bin 0; of 10 durations, p =
  // 0.95 asks for the 10th.
  const auto rank = std::max<uint64_t>(
      1, static_cast<uint64_t>(std::ceil(clamped * static_cast<double>(count_))));
  uint64_t seen = 0;
  for (size_t bin = 0; bin < kBins; ++bin) {
    seen += bins_[bin];
    if (seen >= rank) return static_cast<int64_t>(bin) * kBinNanos + kBinNanos / 2;
  }
  return max_;
}

}  // namespace orbilux
