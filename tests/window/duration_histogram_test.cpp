/*
 * Checks a histogram of durations in nanoseconds that answers percentiles with the centre of a
 * 10,000 ns bin but keeps the maximum exact. A percentile can therefore exceed the maximum: below,
 * 31,235,000 against 31,234,567.
 */
#include "hosts/window/duration_histogram.h"

#include <gtest/gtest.h>

#include <memory>

namespace orbilux {
namespace {

TEST(DurationHistogram, GivesPercentilesByRankAndTheExactMaximum) {
  auto histogram = std::make_unique<DurationHistogram>();
  // An empty histogram answers 0, not the first bin's centre of 5,000.
  EXPECT_EQ(histogram->PercentileNanos(0.5), 0);
  // With 100 durations, 0.98 is rank 98, the last of these equal ones, and 0.99 is rank 99, the
  // 15,001,000. 14,286,000 lies in the bin from 14,280,000 to 14,290,000, hence 14,285,000.
  for (int i = 0; i < 98; ++i) histogram->Add(14'286'000);
  histogram->Add(15'001'000);
  histogram->Add(31'234'567);
  EXPECT_EQ(histogram->Count(), 100u);
  EXPECT_EQ(histogram->PercentileNanos(0.5), 14'285'000);
  EXPECT_EQ(histogram->PercentileNanos(0.98), 14'285'000);
  EXPECT_EQ(histogram->PercentileNanos(0.99), 15'005'000);
  EXPECT_EQ(histogram->PercentileNanos(1.0), 31'235'000);
  EXPECT_EQ(histogram->MaxNanos(), 31'234'567);
}

// Each duration alone: the bin it lands in (by its centre) and the maximum.
TEST(DurationHistogram, BinsByTenMicrosecondsAndKeepsOutliersInTheEndBins) {
  struct DurationCase {
    int64_t nanos;
    int64_t binCentre;
    int64_t max;
  };
  const DurationCase cases[] = {
      {-5, 5'000, 0},
      {0, 5'000, 0},
      {9'999, 5'000, 9'999},
      {10'000, 15'000, 10'000},
      {199'999'999, 199'995'000, 199'999'999},
      {200'000'000, 199'995'000, 200'000'000},
      {5'000'000'000, 199'995'000, 5'000'000'000},
  };
  for (const DurationCase& c : cases) {
    auto histogram = std::make_unique<DurationHistogram>();
    histogram->Add(c.nanos);
    EXPECT_EQ(histogram->PercentileNanos(0.5), c.binCentre) << c.nanos;
    EXPECT_EQ(histogram->PercentileNanos(1.0), c.binCentre) << c.nanos;
    EXPECT_EQ(histogram->MaxNanos(), c.max) << c.nanos;
  }
}

}  // namespace
}  // namespace orbilux
