/*
 * Checks the arithmetic of PauseClock: PcTime is host time less the time spent paused, and
 * HostTime leads back from PC time to host time. Reasons to pause may overlap, and the clock goes
 * on once the last of them has ended.
 */
#include "host/pause_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace orbilux {
namespace {

TEST(PauseClock, PausedTimeIsLeftOutOfThePcsClock) {
  using R = PauseClock::Reason;
  struct Step {
    char what;  // 'b' begin, 'e' end, '=' check
    R reason;
    int64_t now;
    int64_t pcTime;  // for '='
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // Total paused time as seen at host time 100, a pause still running included: one begun at 70
    // counts 30.
    int64_t pausedAt100;
  };
  // In the overlapping case the pause runs from 10 to 50, and the stretch from 20 to 30 counts
  // once. That makes 40 paused, so host time 60 is PC time 20.
  const Case cases[] = {
      {"never paused", {{'=', R::kPauseKey, 50, 50}}, 0},
      {"one pause",
       {{'b', R::kPauseKey, 10, 0},
        {'=', R::kPauseKey, 30, 10},
        {'e', R::kPauseKey, 40, 0},
        {'=', R::kPauseKey, 45, 15}},
       30},
      {"overlapping reasons last until both end",
       {{'b', R::kUnfocused, 10, 0},
        {'b', R::kPauseKey, 20, 0},
        {'e', R::kUnfocused, 30, 0},
        {'=', R::kPauseKey, 35, 10},
        {'e', R::kPauseKey, 50, 0},
        {'=', R::kPauseKey, 60, 20}},
       40},
      {"an end without a begin changes nothing",
       {{'e', R::kPauseKey, 10, 0}, {'=', R::kPauseKey, 20, 20}},
       0},
      {"still paused at the end", {{'b', R::kPauseKey, 70, 0}, {'=', R::kPauseKey, 90, 70}}, 30},
  };
  for (const Case& c : cases) {
    PauseClock clock;
    for (const Step& s : c.steps) {
      if (s.what == 'b') clock.Begin(s.reason, s.now);
      if (s.what == 'e') clock.End(s.reason, s.now);
      if (s.what == '=') {
        EXPECT_EQ(clock.PcTime(s.now), s.pcTime) << c.name << " at " << s.now;
      }
    }
    EXPECT_EQ(clock.PausedNanos(100), c.pausedAt100) << c.name;
  }
}

TEST(PauseClock, DeadlinesMoveOnByThePausedTime) {
  PauseClock clock;
  clock.Begin(PauseClock::kPauseKey, 100);
  clock.End(PauseClock::kPauseKey, 1'100);
  // A retrace due at PC time 150 comes at host time 1150.
  EXPECT_EQ(clock.HostTime(150), 1'150);
  EXPECT_EQ(clock.PcTime(clock.HostTime(150)), 150);
  EXPECT_EQ(clock.Pauses(), 1);
}

}  // namespace
}  // namespace orbilux
