/*
 * Checks that the cursor toggles every eight retraces counted from its start time, and how long
 * remains until the next toggle.
 */
#include "picture/cursor_blink.h"

#include <gtest/gtest.h>

namespace orbilux {
namespace {

TEST(CursorBlink, IsOnForEightRetracesThenOffForEight) {
  // At 70 Hz eight retraces last 114,285,714 ns.
  constexpr int64_t kStart = 5'000'000'000;
  constexpr int64_t kHalf = 114'285'714;
  const CursorBlink blink(70.0, kStart);
  struct BlinkCase {
    int64_t sinceStart;
    bool on;
    int64_t toToggle;
  };
  // A toggle falls exactly on a multiple of kHalf: there the state has already changed and a full
  // half remains, not 0.
  const BlinkCase cases[] = {
      {0, true, kHalf},          {kHalf - 1, true, 1},     {kHalf, false, kHalf},
      {2 * kHalf - 1, false, 1}, {2 * kHalf, true, kHalf}, {3 * kHalf + 10, false, kHalf - 10},
  };
  for (const BlinkCase& c : cases) {
    EXPECT_EQ(blink.On(kStart + c.sinceStart), c.on) << c.sinceStart;
    EXPECT_EQ(blink.NanosToToggle(kStart + c.sinceStart), c.toToggle) << c.sinceStart;
  }
}

}  // namespace
}  // namespace orbilux
