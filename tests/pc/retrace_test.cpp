// The emulated PC's paced vertical retrace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "pc_test_fixture.h"

namespace orbilux {
namespace {

class RetraceTest : public PcTest {
 protected:
  RetraceTest() : PcTest(PcSettings{50.0, false}) {}  // a retrace every 20 ms
  static constexpr int64_t kMs = 1'000'000;
};

TEST_F(RetraceTest, EachCallSleepsToTheNextRetrace) {
  for (int k = 1; k <= 5; ++k) {
    EXPECT_TRUE(pc->InVerticalRetrace());
    host.now += 3 * kMs;  // a quick frame
  }
  EXPECT_EQ(host.sleeps,
            (std::vector<int64_t>{kStart + 20 * kMs, kStart + 40 * kMs, kStart + 60 * kMs,
                                  kStart + 80 * kMs, kStart + 100 * kMs}));
  EXPECT_EQ(host.presents, 0);  // nothing new to show
  EXPECT_EQ(pc->Counters().retraces, 5u);
  EXPECT_EQ(pc->Counters().missedRetraces, 0u);
}

// A frame that ran past its retrace takes the latest one due at once, without
// a sleep, and misses those in between; the next call sleeps to the one
// after, with no catching up.
TEST(RetraceTimes, AFrameThatRanPastItsRetraceTakesTheLatestDue) {
  constexpr int64_t kMs = 1'000'000;  // a retrace every 20 ms
  struct Case {
    const char* name;
    int retracesBefore;  // taken in quick frames first
    int64_t frameEnds;   // after the start
    uint64_t missed;
    int64_t nextSleep;  // after the start
  };
  const Case cases[] = {
      {"retraces 2, 3 and 4 fall due in a long frame", 1, 85 * kMs, 2, 100 * kMs},
      {"a frame ending on a retrace takes it", 1, 80 * kMs, 2, 100 * kMs},
      {"a frame ending just before a retrace takes the one before", 1, 80 * kMs - 1, 1, 80 * kMs},
      {"a retrace due now is taken", 0, 20 * kMs, 0, 40 * kMs},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.now = kStart;
    auto pc = std::make_unique<EmulatedPc>(host, PcSettings{50.0, false});
    for (int k = 0; k < c.retracesBefore; ++k) pc->InVerticalRetrace();
    const size_t slept = host.sleeps.size();
    host.now = kStart + c.frameEnds;
    EXPECT_TRUE(pc->InVerticalRetrace()) << c.name;
    EXPECT_EQ(host.sleeps.size(), slept) << c.name;
    EXPECT_EQ(pc->Counters().missedRetraces, c.missed) << c.name;
    pc->InVerticalRetrace();
    ASSERT_EQ(host.sleeps.size(), slept + 1) << c.name;
    EXPECT_EQ(host.sleeps.back(), kStart + c.nextSleep) << c.name;
    EXPECT_EQ(pc->Counters().retraces, static_cast<uint64_t>(c.retracesBefore) + 2) << c.name;
  }
}

TEST_F(RetraceTest, APageFlipIsShownAtOnceAndAModeSwitchAtTheNextRetrace) {
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  EXPECT_EQ(host.presents, 0);
  pc->InVerticalRetrace();
  EXPECT_EQ(host.presents, 1);
  EXPECT_EQ(host.presentedMode, ScreenMode::Graphics);
  EXPECT_EQ(host.presentedPage, 0);
  pc->InVerticalRetrace();
  EXPECT_EQ(host.presents, 1);
  host.now += 3 * kMs;
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);  // the page drawn last frame
  EXPECT_EQ(host.presents, 2);
  EXPECT_EQ(host.presentedPage, 1);
  pc->SelectScreen(ScreenMode::Graphics, 1, 1);  // the same page shown: nothing new
  EXPECT_EQ(host.presents, 2);
  EXPECT_EQ(pc->Counters().presents, 2u);
}

TEST_F(RetraceTest, RetracesWhileThePromptWaitsBelongToNoFrame) {
  host.waitTakes = 1000 * kMs;  // fifty retraces pass at the prompt
  host.typedOnWait.push_back(KeyText::Char('x'));
  EXPECT_EQ(pc->ReadKeyWait(1), 'x');
  pc->InVerticalRetrace();
  EXPECT_EQ(host.sleeps, (std::vector<int64_t>{kStart + 1020 * kMs}));
  EXPECT_EQ(pc->Counters().missedRetraces, 0u);
}

TEST_F(RetraceTest, KeysTypedDuringTheWaitAreQueued) {
  host.arriving.push_back(KeyText::Char('f'));
  pc->InVerticalRetrace();
  EXPECT_EQ(pc->Keys().Size(), 1u);
}

TEST(RetraceTimes, AreWholeNanosecondsAtAnyRate) {
  struct Case {
    double hz;
    std::vector<int64_t> due;  // retraces 1, 2, 3 after start
  };
  const Case cases[] = {
      {70.0, {14'285'714, 28'571'428, 42'857'142}},
      {70.09, {14'267'370, 28'534'741, 42'802'111}},
      {59.70, {16'750'418, 33'500'837, 50'251'256}},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.now = kStart;
    auto pc = std::make_unique<EmulatedPc>(host, PcSettings{c.hz, false});
    for (int k = 0; k < 3; ++k) pc->InVerticalRetrace();
    for (int64_t& due : host.sleeps) due -= kStart;
    EXPECT_EQ(host.sleeps, c.due) << c.hz;
  }
}

// After frames of any length the next sleep is to the first retrace due
// after the end of the frame, and every retrace in between counts as missed.
TEST(RetraceTimes, SkipToTheFirstRetraceDueAfterTheFrame) {
  constexpr double kHz = 70.09;
  const auto dueTime = [](uint64_t k) {  // k x 10^9 / 70.09 s, in whole ns
    return static_cast<int64_t>(k * 100'000'000'000ull / 7'009ull);
  };
  FakeHost host;
  auto pc = std::make_unique<EmulatedPc>(host, PcSettings{kHz, false});
  std::mt19937_64 random(5);
  std::uniform_int_distribution<int64_t> quickFrame(0, 20'000'000);
  std::uniform_int_distribution<int64_t> slowFrame(0, 200'000'000);
  uint64_t seen = 0;
  uint64_t missed = 0;
  int slept = 0;
  for (int n = 0; n < 500; ++n) {
    host.now += n % 2 == 0 ? quickFrame(random) : slowFrame(random);
    host.sleeps.clear();
    uint64_t latest = 0;
    while (dueTime(latest + 1) <= host.now) ++latest;  // slow and plain on purpose
    pc->InVerticalRetrace();
    if (latest <= seen) {
      ASSERT_EQ(host.sleeps, (std::vector<int64_t>{dueTime(seen + 1)})) << n;
      ++seen;
      ++slept;
    } else {
      ASSERT_TRUE(host.sleeps.empty()) << n;
      missed += latest - seen - 1;
      seen = latest;
    }
    ASSERT_EQ(pc->Counters().missedRetraces, missed) << n;
  }
  EXPECT_GT(slept, 50);  // both kinds of frame were met
  EXPECT_GT(missed, 50u);
}

TEST(RetraceTimes, UncappedNeverSleeps) {
  FakeHost host;
  auto pc = std::make_unique<EmulatedPc>(host, PcSettings{70.0, true});
  for (int n = 0; n < 100; ++n) EXPECT_TRUE(pc->InVerticalRetrace());
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_EQ(pc->Counters().retraces, 100u);
  EXPECT_EQ(pc->Counters().missedRetraces, 0u);
}

}  // namespace
}  // namespace orbilux
