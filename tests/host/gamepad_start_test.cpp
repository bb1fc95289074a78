/*
 * Checks how PadKeyToType turns one pad output into the key to type, given whether the title is up
 * and what the pause clock says. The function also begins or ends a pause on that clock when Start
 * asks for it. Each case therefore sets up its pauses, passes one output, and checks both the
 * returned key and the state of the clock.
 */
#include "host/gamepad_start.h"

#include <gtest/gtest.h>

#include <vector>

namespace orbilux {
namespace {

TEST(PadKeyToType, StartAnswersTheTitleOrPausesAndOnlyStartEndsThatPause) {
  const GamepadOutput start{GamepadOutput::Kind::Start, KeyText::None()};
  const GamepadOutput right{GamepadOutput::Kind::Key, KeyText::Extended(scan::kRight)};
  using R = PauseClock::Reason;
  struct Case {
    const char* name;
    bool atTitle;
    std::vector<R> pausedFor;
    GamepadOutput output;
    KeyText typed;
    bool pausedAfter;
  };
  const Case cases[] = {
      {"Start at the title", true, {}, start, KeyText::Char(' '), false},
      {"Start in flight", false, {}, start, KeyText::None(), true},
      {"Start while paused", false, {R::kPauseKey}, start, KeyText::None(), false},
      {"Start ends a pause of the title screen too",
       true,
       {R::kPauseKey},
       start,
       KeyText::None(),
       false},
      {"a key in flight", false, {}, right, KeyText::Extended(scan::kRight), false},
      {"a key while paused", false, {R::kPauseKey}, right, KeyText::None(), true},
      // Nobody looks at an unfocused window: its pause is not the pad's.
      {"a key while unfocused",
       false,
       {R::kUnfocused},
       right,
       KeyText::Extended(scan::kRight),
       true},
      {"Start while unfocused pauses until the next Start",
       false,
       {R::kUnfocused},
       start,
       KeyText::None(),
       true},
  };
  for (const Case& c : cases) {
    PauseClock pause;
    // Listed pauses begin at 10 and the output comes at 20, so the pauses are already running when
    // it arrives.
    for (const R reason : c.pausedFor) pause.Begin(reason, 10);
    EXPECT_EQ(PadKeyToType(c.output, c.atTitle, pause, 20), c.typed) << c.name;
    EXPECT_EQ(pause.Paused(), c.pausedAfter) << c.name;
    // Only a Start in flight with nothing paused begins a first pause. It begins at 20, so at host
    // time 50 the PC's clock still reads 20.
    if (c.output.kind == GamepadOutput::Kind::Start && !c.atTitle && c.pausedFor.empty()) {
      EXPECT_EQ(pause.Pauses(), 1) << c.name << ": a pause of the Pause key's";
      EXPECT_EQ(pause.PcTime(50), 20) << c.name << ": from the Start on";
    }
  }
}

}  // namespace
}  // namespace orbilux
