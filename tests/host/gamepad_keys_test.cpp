/*
 * Feeds made-up pad states and times to GamepadKeys::Poll and compares the keys that come out.
 * Timed cases are tables of steps: Fly takes a whole table through one GamepadKeys, so held pushes
 * and repeat timers carry over from step to step, and Named turns each poll's outputs into text
 * the table can hold. Other tests call Poll directly to count repeats, watch for allocations, and
 * check each button's key and what a disconnect forgets.
 */
#include "host/gamepad_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../pc/allocation_counter.h"

namespace orbilux {
namespace {

using B = GamepadButton;
using A = GamepadAxis;
constexpr int64_t kMs = 1'000'000;

// What a poll gave, as text: "Up", "Down", "Left", "Right" for the arrows,
// "Start", else the key's character; separated by blanks.
std::string Named(std::span<const GamepadOutput> outputs) {
  std::string text;
  for (const GamepadOutput& output : outputs) {
    if (!text.empty()) text += ' ';
    // The kind is looked at before the key, since for a Start the key does not matter here.
    if (output.kind == GamepadOutput::Kind::Start) {
      text += "Start";
    } else if (output.key == KeyText::Extended(scan::kUp)) {
      text += "Up";
    } else if (output.key == KeyText::Extended(scan::kDown)) {
      text += "Down";
    } else if (output.key == KeyText::Extended(scan::kLeft)) {
      text += "Left";
    } else if (output.key == KeyText::Extended(scan::kRight)) {
      text += "Right";
    } else {
      text += output.key.View();
    }
  }
  return text;
}

// Moves one axis and leaves the others at their defaults. Negative Y is up and negative X is left.
GamepadState Stick(A axis, float value, uint32_t buttons = 0) {
  GamepadState state;
  state.buttons = buttons;
  state.axes[static_cast<size_t>(axis)] = value;
  return state;
}
GamepadState Buttons(uint32_t buttons) { return GamepadState{buttons, {}}; }

// One poll: the time is counted from the start of the table, not from the step before, and an
// empty expected text means the poll must give nothing.
struct Step {
  int64_t ms;
  int pad;
  GamepadState state;
  std::string expected;
};

// The steps share one GamepadKeys, so their order matters, and a failure in one step can carry
// into those after it.
void Fly(const char* name, const std::vector<Step>& steps) {
  GamepadKeys keys;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    EXPECT_EQ(Named(keys.Poll(step.pad, step.state, step.ms * kMs)), step.expected)
        << name << ", step " << i << " at " << step.ms << " ms";
  }
}

// A push starts past 0.5 and ends within 0.3. In the hysteresis case 0.6 gives Right, 0.4 keeps it
// held, so the next 0.6 is no new push; 0.2 ends it and the last 0.6 gives Right again. D-pad and
// stick feed the same arrow: letting go of the D-pad while the stick is still up gives no second
// Up. NaN ends a push as rest does, so the stick's return to -0.9 gives a fresh key.
TEST(GamepadKeys, SticksAndDpadGiveOneArrowAPushWithHysteresis) {
  const GamepadState rest;
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a push past half way gives one key",
       {{0, 0, Stick(A::LeftY, -0.6F), "Up"}, {16, 0, Stick(A::LeftY, -0.9F), ""}}},
      {"short of half way, nothing",
       {{0, 0, Stick(A::LeftX, 0.45F), ""}, {16, 0, Stick(A::LeftX, -0.49F), ""}}},
      {"back within 0.3 ends the push; back to 0.4 does not",
       {{0, 0, Stick(A::LeftX, 0.6F), "Right"},
        {16, 0, Stick(A::LeftX, 0.4F), ""},
        {32, 0, Stick(A::LeftX, 0.6F), ""},
        {48, 0, Stick(A::LeftX, 0.2F), ""},
        {64, 0, Stick(A::LeftX, 0.6F), "Right"}}},
      {"a diagonal gives both arrows",
       {{0, 0, GamepadState{0, {0.7F, -0.7F, 0, 0}}, "Up Right"},
        {16, 0, GamepadState{0, {-0.7F, 0.7F, 0, 0}}, "Down Left"}}},
      {"from one side to the other between polls",
       {{0, 0, Stick(A::LeftY, 0.8F), "Down"}, {16, 0, Stick(A::LeftY, -0.8F), "Up"}}},
      {"the D-pad and the stick together are one key",
       {{0, 0, Buttons(ButtonBit(B::DpadUp)), "Up"},
        {16, 0, Stick(A::LeftY, -0.8F, ButtonBit(B::DpadUp)), ""},
        {32, 0, Stick(A::LeftY, -0.8F), ""},
        {48, 0, rest, ""},
        {64, 0, Buttons(ButtonBit(B::DpadLeft) | ButtonBit(B::DpadDown)), "Down Left"}}},
      {"the right stick drifts the view",
       {{0, 0, Stick(A::RightY, -0.9F), "8"},
        {16, 0, Stick(A::RightY, 0.9F), "2"},
        {32, 0, Stick(A::RightX, -0.9F), "4"},
        {48, 0, Stick(A::RightX, 0.9F), "6"}}},
      {"a stick that reads NaN is at rest",
       {{0, 0, Stick(A::LeftY, -0.9F), "Up"},
        {16, 0, Stick(A::LeftY, __builtin_nanf("")), ""},
        {32, 0, Stick(A::LeftY, -0.9F), "Up"}}},
  };
  // Fly makes a new GamepadKeys for each case, so a push still held at the end of one does not
  // reach the next.
  for (const auto& c : cases) Fly(c.name, c.steps);
}

// Repeats fall due at 500 ms, then at about 591.7 and 683.5, so whole-millisecond polls first see
// them at 500, 592 and 684. A single poll at 700 has all three to give. After a stall until 10,000
// ms the poll gives four keys and drops the rest, and the next is due 91.7 ms after that poll, at
// 10,092.
TEST(GamepadKeys, HeldPushesRepeatAtTheTypematicRate) {
  const GamepadState up = Stick(A::LeftY, -0.9F);
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"the first repeat 500 ms after the press, then every 91.7 ms",
       {{0, 0, up, "Up"},
        {499, 0, up, ""},
        {500, 0, up, "Up"},
        {591, 0, up, ""},
        {592, 0, up, "Up"},
        {683, 0, up, ""},
        {684, 0, up, "Up"}}},
      {"repeats that fell due between polls all come",
       {{0, 0, up, "Up"}, {700, 0, up, "Up Up Up"}}},
      {"a stalled host gets a few, not a burst, and the pace goes on from then",
       {{0, 0, up, "Up"},
        {10'000, 0, up, "Up Up Up Up"},
        {10'091, 0, up, ""},
        {10'092, 0, up, "Up"}}},
      {"a release stops the repeats; a new push waits 500 ms again",
       {{0, 0, up, "Up"},
        {520, 0, up, "Up"},
        {530, 0, GamepadState{}, ""},
        {2'000, 0, GamepadState{}, ""},
        {2'010, 0, up, "Up"},
        {2'500, 0, up, ""},
        {2'510, 0, up, "Up"}}},
      {"held buttons that speed up or drift repeat",
       {{0, 0, Buttons(ButtonBit(B::A) | ButtonBit(B::LeftShoulder)), "f +"},
        {500, 0, Buttons(ButtonBit(B::A) | ButtonBit(B::LeftShoulder)), "f +"}}},
      {"stops and toggles never repeat",
       {{0, 0, Buttons(ButtonBit(B::X) | ButtonBit(B::LeftStick) | ButtonBit(B::Start)),
         "a s Start"},
        {2'000, 0, Buttons(ButtonBit(B::X) | ButtonBit(B::LeftStick) | ButtonBit(B::Start)), ""}}},
  };
  for (const auto& c : cases) Fly(c.name, c.steps);
}

TEST(GamepadKeys, HoldingAnArrowGivesTenPointNineKeysASecond) {
  GamepadKeys keys;
  const GamepadState right = Buttons(ButtonBit(B::DpadRight));
  int count = 0;
  // Polling every millisecond keeps the stall limit out of the count. The 49th repeat after the
  // one at 500 ms is due near 4,995 ms and the 50th near 5,087, so ending at 5,000 leaves a margin
  // on both sides.
  for (int64_t ms = 0; ms <= 5'000; ++ms) {
    count += static_cast<int>(keys.Poll(0, right, ms * kMs).size());
  }
  // The press, the repeat at 500 ms, then 4500 ms / 91.74 ms = 49 more.
  EXPECT_EQ(count, 51);
}

TEST(GamepadKeys, PollsAllocateNothing) {
  GamepadKeys keys;
  const GamepadState everything{0x1FFFF, {-1.0F, 1.0F, -1.0F, 1.0F}};
  size_t outputs = 0;
  // Made after the keys and the states, so what it counts comes from the polls.
  testing::AllocationCounter counter;
  for (int64_t ms = 0; ms <= 2'000; ms += 16) {
    // Successive polls alternate between pads 0 and 1, and the input is held for 15 polls, then
    // released for 15, so both pads go through presses and releases.
    outputs += keys.Poll(static_cast<int>(ms / 16 % 2),
                         ms % 480 < 240 ? everything : GamepadState{}, ms * kMs)
                   .size();
  }
  EXPECT_EQ(counter.Count(), 0);
  // Without any output, a count of zero allocations would prove little.
  EXPECT_GT(outputs, 0u);
}

TEST(GamepadKeys, EveryButtonTypesItsKey) {
  const struct {
    GamepadButton button;
    const char* expected;
  } cases[] = {
      {B::A, "f"},
      {B::B, "b"},
      {B::X, "s"},
      {B::Y, "c"},
      {B::Back, "v"},
      {B::Start, "Start"},
      {B::LeftShoulder, "+"},
      {B::RightShoulder, "-"},
      {B::LeftStick, "a"},
      {B::RightStick, "5"},
      {B::Guide, "q"},
      {B::DpadUp, "Up"},
      {B::DpadDown, "Down"},
      {B::DpadLeft, "Left"},
      {B::DpadRight, "Right"},
      {B::LeftTrigger, ""},
      {B::RightTrigger, ""},
  };
  for (const auto& c : cases) {
    // A fresh object for each button, so the one before is not still held. The key must come on
    // the very first poll; the triggers give none.
    GamepadKeys keys;
    EXPECT_EQ(Named(keys.Poll(0, Buttons(ButtonBit(c.button)), 0)), c.expected)
        << "button " << static_cast<int>(c.button);
  }
}

TEST(GamepadKeys, EachPadIsItsOwn) {
  const GamepadState up = Stick(A::LeftY, -0.9F);
  const GamepadState rest;
  // Pad 1 lets go at 100 ms, yet pad 0's repeat still comes at 500 ms, timed from its own push.
  Fly("two pads pushing up give a key each, and one's release leaves the other held",
      {{0, 0, up, "Up"},
       {5, 1, up, "Up"},
       {100, 1, rest, ""},
       {500, 0, up, "Up"},
       {600, 1, rest, ""}});
  // kMaxPads is the first number past the last slot. Neither bad number may mark pad 0 as pushed,
  // or its Up at 10 ms would be missing.
  Fly("a pad out of range gives nothing",
      {{0, GamepadKeys::kMaxPads, up, ""}, {0, -1, up, ""}, {10, 0, up, "Up"}});

  GamepadKeys keys;
  EXPECT_EQ(Named(keys.Poll(0, up, 0)), "Up");
  // Without this, the push at 100 ms would count as still held and give nothing until 500 ms. As a
  // new push it repeats at 600 ms, so 599 is still quiet.
  keys.Disconnect(0);
  EXPECT_EQ(Named(keys.Poll(0, up, 100 * kMs)), "Up") << "a new pad in the slot starts afresh";
  EXPECT_EQ(Named(keys.Poll(0, up, 599 * kMs)), "") << "its repeat waits 500 ms from its push";
}

}  // namespace
}  // namespace orbilux
