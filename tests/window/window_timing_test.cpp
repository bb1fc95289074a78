/*
 * Checks how a requested rate, the choice to follow the display and the display's refresh settle
 * the retrace rate, and how a histogram of nanosecond durations answers percentiles from its bins
 * while keeping the maximum exact.
 */
#include "platform/window/window_timing.h"

#include <gtest/gtest.h>

#include <memory>

namespace orbilux {
namespace {

TEST(RetraceRate, FollowsTheDisplayUnlessARateIsAskedFor) {
  struct RateCase {
    const char* name;
    std::optional<double> requested;
    bool followDisplay;
    int displayHz;
    double expected;
  };
  // Without a request or following, fast displays are divided by a whole number: 144 / 2 = 72, 240
  // / 3 = 80. A refresh of 0 means unknown and gives 70.
  const RateCase cases[] = {
      {"asked for", 59.7, false, 60, 59.7},
      {"asked for wins over host", 70.0, true, 144, 70.0},
      {"host", std::nullopt, true, 144, 144.0},
      {"host of unknown refresh", std::nullopt, true, 0, 70.0},
      {"60 Hz desktop", std::nullopt, false, 60, 60.0},
      {"75 Hz desktop", std::nullopt, false, 75, 75.0},
      {"120 Hz desktop halves", std::nullopt, false, 120, 60.0},
      {"144 Hz desktop halves", std::nullopt, false, 144, 72.0},
      {"240 Hz desktop", std::nullopt, false, 240, 80.0},
      {"100 Hz desktop", std::nullopt, false, 100, 50.0},
      {"unknown refresh", std::nullopt, false, 0, 70.0},
  };
  for (const RateCase& c : cases) {
    EXPECT_DOUBLE_EQ(RetraceRate(c.requested, c.followDisplay, c.displayHz), c.expected) << c.name;
  }
}

TEST(DurationHistogram, GivesPercentilesByRankAndTheExactMaximum) {
  auto histogram = std::make_unique<DurationHistogram>();
  // Empty gives 0, not the middle of the first bin.
  EXPECT_EQ(histogram->PercentileNanos(0.5), 0);
  for (int i = 0; i < 98; ++i) histogram->Add(14'286'000);
  histogram->Add(15'001'000);
  histogram->Add(31'234'567);
  EXPECT_EQ(histogram->Count(), 100u);
  // A percentile is its bin's middle: 14,286,000 lies in 14,280,000 to 14,290,000, hence
  // 14,285,000.
  EXPECT_EQ(histogram->PercentileNanos(0.5), 14'285'000);
  EXPECT_EQ(histogram->PercentileNanos(0.98), 14'285'000);
  // Rank 99 of 100 is the first sample past the 98 equal ones.
  EXPECT_EQ(histogram->PercentileNanos(0.99), 15'005'000);
  EXPECT_EQ(histogram->PercentileNanos(1.0), 31'235'000);
  EXPECT_EQ(histogram->MaxNanos(), 31'234'567);
}

TEST(DurationHistogram, KeepsDurationsPastItsRangeInTheLastBin) {
  auto histogram = std::make_unique<DurationHistogram>();
  histogram->Add(-5);
  histogram->Add(5'000'000'000);
  // Of two samples, rank 1 is the -5, counted in the first bin.
  EXPECT_EQ(histogram->PercentileNanos(0.5), DurationHistogram::kBinNanos / 2);
  EXPECT_EQ(histogram->PercentileNanos(1.0),
            static_cast<int64_t>(DurationHistogram::kBins - 1) * DurationHistogram::kBinNanos +
                DurationHistogram::kBinNanos / 2);
  EXPECT_EQ(histogram->MaxNanos(), 5'000'000'000);
}

}  // namespace
}  // namespace orbilux
