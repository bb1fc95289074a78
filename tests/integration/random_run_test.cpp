// A long run under random key scripts: every command, some of them thousands
// of times in a row, and keys without a command. After every frame the state
// keeps its bounds.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>

#include "fake_host.h"
#include "pc/emulated_pc.h"
#include "shell/demo.h"

namespace orbilux {
namespace {

// Type draws from these with equal odds. Neither q nor Q is among them, so the run lasts until the
// q pushed for its last frame.
constexpr std::array<KeyText, 24> kKeys = {
    KeyText::Char('A'),    KeyText::Char('+'),    KeyText::Char('-'),     KeyText::Char('5'),
    KeyText::Char('4'),    KeyText::Char('6'),    KeyText::Char('8'),     KeyText::Char('2'),
    KeyText::Char('F'),    KeyText::Char('b'),    KeyText::Char('C'),     KeyText::Char('s'),
    KeyText::Extended(72), KeyText::Extended(80), KeyText::Extended(75),  KeyText::Extended(77),
    KeyText::Char('V'),    KeyText::Char(' '),    KeyText::Char('\r'),    KeyText::Char(27),
    KeyText::Extended(59), KeyText::Extended(71), KeyText::Extended(104), KeyText::Char('z'),
};

// Types at most one key after each frame, so no backlog builds up ahead of the final q, and checks
// the state the frame left behind.
class RandomTyping : public FrameObserver {
 public:
  RandomTyping(EmulatedPc& pc, int64_t frames, uint32_t seed)
      : pc_(pc), frames_(frames), random_(seed) {}

  LoopControl PromptAnswered(const DemoState& program) override {
    followedLastFrame_ = program.view.autoCenter != 0;
    Type(program);
    return LoopControl::Continue;
  }

  LoopControl FrameEnded(const DemoState& program) override {
    // Check comes first because it needs the flag from before this frame; the next line then
    // overwrites it for the frame to come.
    Check(program);
    followedLastFrame_ = program.view.autoCenter != 0;
    Type(program);
    return LoopControl::Continue;
  }

  int failures = 0;

 private:
  void Type(const DemoState& program) {
    // With frames_ at 100000 this holds at the end of frame 99999. The q cuts off a run still in
    // progress.
    if (program.frame + 1 == frames_) {
      pc_.Keys().Push(KeyText::Char('q'));
      return;
    }
    if (run_ == 0) {
      key_ = kKeys[Next() % kKeys.size()];
      const uint32_t kind = Next() % 100;
      // A kind of 0, 1 or 2 gives a long run of 1000 to 4999 presses, the others 1 to 6. The gap
      // of 0 to 3 silent frames comes once, before the run: with gap 2 and run 3, two frames stay
      // silent and the next three get a key each.
      run_ = kind < 3 ? 1000 + Next() % 4000 : 1 + Next() % 6;
      gap_ = Next() % 4;
    }
    if (gap_ > 0) {
      --gap_;
      return;
    }
    pc_.Keys().Push(key_);
    --run_;
  }

  void Check(const DemoState& program) {
    const FlightState& f = program.flight;
    const ViewState& v = program.view;
    const auto inBox = [](int16_t value) { return value >= -32000 && value <= 32000; };
    bool ok = f.pitch >= 0 && f.pitch <= 359 && f.yaw >= 0 && f.yaw <= 359;
    ok = ok && inBox(f.craftX) && inBox(f.craftY) && inBox(f.craftZ);
    // The view was clamped in this frame's update if it drifted then.
    if (!followedLastFrame_) ok = ok && inBox(v.viewX) && inBox(v.viewY) && inBox(v.viewZ);
    for (const EraseList& list : program.pages.lists) {
      ok = ok && list.lineCount >= 0 && list.lineCount <= program.model.segmentCount;
    }
    // Each bad frame is counted, but only the first five are printed, so a lasting failure can't
    // flood the log.
    if (!ok && ++failures <= 5) {
      ADD_FAILURE() << "frame " << program.frame << ": pitch " << f.pitch << " yaw " << f.yaw
                    << " craft " << f.craftX << "," << f.craftY << "," << f.craftZ << " view "
                    << v.viewX << "," << v.viewY << "," << v.viewZ;
    }
  }

  uint32_t Next() { return static_cast<uint32_t>(random_()); }

  EmulatedPc& pc_;
  int64_t frames_;
  std::mt19937 random_;
  KeyText key_;
  uint32_t run_ = 0;
  uint32_t gap_ = 0;
  bool followedLastFrame_ = false;
};

TEST(RandomRun, HundredThousandFramesKeepTheirBounds) {
  constexpr int64_t kFrames = 100000;
  testing::FakeHost host;
  host.typedOnWait = {KeyText::Char(' ')};
  auto pc = std::make_unique<EmulatedPc>(host, PcSettings{70.0, false});
  host.keys = &pc->Keys();
  auto program = std::make_unique<DemoState>();
  // The fixed seed gives the same key script on each run, so a failing frame can be reached again.
  RandomTyping typing(*pc, kFrames, 20261222u);
  // The run ends with the q typed for its last frame.
  EXPECT_EQ(RunDemo(*program, *pc, typing), DemoEnd::Quit);
  EXPECT_EQ(program->frame, kFrames - 1);
  EXPECT_EQ(typing.failures, 0);
  EXPECT_TRUE(pc->Ended());
}

}  // namespace
}  // namespace orbilux
