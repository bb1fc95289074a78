// The emulated PC's key reads and its timer tick.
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

TEST_F(PcTest, ReadKeyWaitGivesTheCharacterOrNul) {
  struct Case {
    KeyText key;
    char want;
  };
  // An extended key is a NUL followed by a scan code, and this read gives just the first
  // character, so the up arrow and F1 both come back as '\0'.
  for (const Case& c :
       {Case{KeyText::Char('q'), 'q'}, Case{KeyText::Char('\r'), '\r'},
        Case{KeyText::Extended(scan::kUp), '\0'}, Case{KeyText::Extended(scan::kF1), '\0'}}) {
    host.typedOnWait.push_back(c.key);
    EXPECT_EQ(pc->ReadKeyWait(1), c.want);
    // The whole key leaves the queue: a scan code left behind would be read as the next key.
    EXPECT_TRUE(pc->Keys().Empty());
  }
  EXPECT_EQ(host.waits, 4);
  EXPECT_EQ(host.presents, 4);  // the screen is shown before each wait
}

TEST_F(PcTest, ReadKeyWaitTakesAQueuedKeyWithoutWaiting) {
  pc->Keys().Push(KeyText::Char('a'));
  host.arriving.push_back(KeyText::Char('b'));
  EXPECT_EQ(pc->ReadKeyWait(1), 'a');
  EXPECT_EQ(pc->ReadKeyWait(1), 'b');  // arrived meanwhile: found by polling
  EXPECT_EQ(host.waits, 0);
  EXPECT_EQ(host.presents, 0);
}

TEST_F(PcTest, ReadKeyWaitGivesNulWhenTheUserEndsTheWait) {
  // No key is scripted, so the wait comes back without one. The '\0' is the same as for an
  // extended key, and the return value alone cannot tell them apart.
  EXPECT_EQ(pc->ReadKeyWait(1), '\0');
  EXPECT_EQ(host.waits, 1);
  EXPECT_EQ(host.presents, 1);
  EXPECT_TRUE(pc->Keys().Empty());
}

TEST_F(PcTest, ReadKeyNoWaitGivesQueuedKeysInOrder) {
  EXPECT_EQ(pc->ReadKeyNoWait(), KeyText::None());
  pc->Keys().Push(KeyText::Char('f'));
  host.arriving = {KeyText::Extended(scan::kLeft), KeyText::Char('5')};
  EXPECT_EQ(pc->ReadKeyNoWait().View(), "f");
  // The length is given because a plain literal would end at its leading NUL and compare as empty.
  EXPECT_EQ(pc->ReadKeyNoWait().View(), std::string_view("\0K", 2));
  EXPECT_EQ(pc->ReadKeyNoWait().View(), "5");
  EXPECT_EQ(pc->ReadKeyNoWait().View(), "");
  EXPECT_EQ(host.waits, 0);
}

// --- Timer ------------------------------------------------------------------

TEST(TicksSince, CountsTimerTicksExactly) {
  constexpr int64_t kSecond = 1'000'000'000;
  struct Case {
    int64_t nanos;
    uint64_t ticks;
  };
  // Ticks are nanos x 1193182 / (65536 x 10^9), rounded down. For a day the product is about 1.03
  // x 10^20, already past 64 bits, so a plain multiplication would fail well before INT64_MAX.
  const Case cases[] = {
      {0, 0},
      {-kSecond, 0},                 // a clock that went back counts nothing
      {kSecond, 18},                 // 1193182 / 65536 = 18.2
      {3600 * kSecond, 65543},       // an hour
      {86400 * kSecond, 1573042},    // a day
      {14'060'902'696, 256},         // the first instant of tick 256
      {14'060'902'695, 255},         // the nanosecond before it
      {INT64_MAX, 167'925'437'830},  // no overflow at the far end
  };
  for (const Case& c : cases) EXPECT_EQ(TicksSince(c.nanos), c.ticks) << c.nanos;
}

TEST_F(PcTest, TickByteIsTheLowByteOfTicksSinceStart) {
  struct Case {
    int64_t elapsed;
    uint8_t tickByte;
  };
  for (const Case& c : {Case{0, 0}, Case{1'000'000'000, 18}, Case{3'600'000'000'000, 65543 & 0xFF},
                        Case{14'060'902'695, 255}, Case{14'060'902'696, 0}}) {
    // Elapsed time is added to the clock at construction: counted from the host's zero, the first
    // case would give 91 ticks (5 s x 18.2) and not 0. An hour gives 65543 & 0xFF = 7.
    host.now = kStart + c.elapsed;
    EXPECT_EQ(pc->ReadTickByte(), c.tickByte) << c.elapsed;
  }
}

}  // namespace
}  // namespace orbilux
