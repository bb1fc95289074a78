/*
 * Checks the rate RetraceRate picks from an optional requested rate, a flag to follow the display
 * and the display's refresh, where 0 stands for unknown.
 */
#include "host/retrace_rate.h"

#include <gtest/gtest.h>

#include <optional>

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
  // Without a request or the flag, the expected rate is the refresh divided by a whole number: 60
  // and 75 stay, 100, 120 and 144 are halved, 240 is divided by three.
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

}  // namespace
}  // namespace orbilux
