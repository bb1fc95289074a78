/*
 * Flies the demo twice and demands the same flight both times. The first run gets its keys at
 * random moments while a KeyRecorder is attached to the PC; the recording becomes a script, is
 * parsed back into events and feeds a second PC through a Collector. The Collector stores flight
 * and view after each frame, so the runs can be compared frame by frame. A second test takes
 * single keys through the script's words and back.
 */
#include "keys/key_recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "shell/demo.h"

namespace orbilux {
namespace {

// Keys arrive at chosen moments: during the n-th sleep (the retrace wait) or
// at the n-th poll (the frame's key read); the prompt is answered with x.
testing::FakeHost ArrivingKeysHost() {
  testing::FakeHost host;
  host.typedOnWait = {KeyText::Char('x')};
  return host;
}

struct FrameRecord {
  FlightState flight;
  ViewState view;
  friend bool operator==(const FrameRecord&, const FrameRecord&) = default;
};

// Collects every frame's flight and view, types script keys at frame starts
// when given any, and stops after `lastFrame`.
class Collector final : public FrameObserver {
 public:
  Collector(EmulatedPc& pc, const std::vector<KeyEvent>* script, int64_t lastFrame)
      : pc_(pc), script_(script), lastFrame_(lastFrame) {}
  // Pushes the events up to and including `frame`, each once, since next_ only moves forward. The
  // events must be sorted by frame: a late one in front would hold back those behind it.
  void TypeUpTo(int64_t frame) {
    if (script_ == nullptr) return;
    for (; next_ < script_->size() && (*script_)[next_].frame <= frame; ++next_) {
      pc_.Keys().Push((*script_)[next_].key);
    }
  }
  LoopControl PromptAnswered(const DemoState&) override {
    // The prompt comes before frame 1, so frame 1's keys are typed here; FrameEnded handles the
    // frames from 2 on.
    TypeUpTo(1);
    return LoopControl::Continue;
  }
  LoopControl FrameEnded(const DemoState& state) override {
    // Recorded before the stop test, so lastFrame_ itself is kept: with 400 the list ends up with
    // 400 entries.
    frames.push_back({state.flight, state.view});
    if (state.frame >= lastFrame_) return LoopControl::Stop;
    TypeUpTo(state.frame + 1);
    return LoopControl::Continue;
  }
  std::vector<FrameRecord> frames;

 private:
  EmulatedPc& pc_;
  // Not owned; null for a run whose keys come from elsewhere. The vector must outlive the
  // collector.
  const std::vector<KeyEvent>* script_;
  int64_t lastFrame_;
  size_t next_ = 0;
};

TEST(KeyRecorder, ReplayOfTheRecordedKeysFliesTheSameFlight) {
  // Keys arriving in the retrace wait, at the key read itself, in bursts that
  // overflow the type-ahead buffer, and ahead of the start prompt.
  const std::vector<KeyText> keys = {KeyText::Char('f'),
                                     KeyText::Char('F'),
                                     KeyText::Extended(scan::kUp),
                                     KeyText::Extended(scan::kRight),
                                     KeyText::Char('a'),
                                     KeyText::Char('8'),
                                     KeyText::Char('+'),
                                     KeyText::Char('c'),
                                     KeyText::Extended(104),
                                     KeyText::Char('b'),
                                     KeyText::Char(' '),
                                     KeyText::Char(1),
                                     KeyText::Extended(scan::kLeft)};
  constexpr int64_t kFrames = 400;
  testing::FakeHost host = ArrivingKeysHost();
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    const KeyText key = keys[random() % keys.size()];
    const int when = static_cast<int>(random() % kFrames);
    (random() % 3 == 0 ? host.atPoll : host.atSleep).push_back({when, key});
  }
  // Twenty keys in one sleep can't fit the type-ahead buffer, which holds 15, so some are dropped;
  // the replay must still fly the same flight.
  for (int i = 0; i < 20; ++i) host.atSleep.push_back({250, KeyText::Char('f')});

  auto pc = std::make_unique<EmulatedPc>(host, PcSettings{});
  host.keys = &pc->Keys();
  auto live = std::make_unique<DemoState>();
  Collector liveRun(*pc, nullptr, kFrames);
  std::string script;
  {
    KeyRecorder recorder(*pc);
    pc->Keys().Push(KeyText::Char('z'));  // answers the prompt
    pc->Keys().Push(KeyText::Char('f'));  // typed ahead, read in frame 1
    ASSERT_EQ(RunDemo(*live, *pc, liveRun), DemoEnd::Stopped);
    script = recorder.ScriptText("1.1.0", 70.0);
  }
  ASSERT_EQ(liveRun.frames.size(), static_cast<size_t>(kFrames));

  Result<std::vector<KeyEvent>> parsed = ParseKeyScript(script, "recorded");
  ASSERT_TRUE(parsed) << parsed.error().message;
  std::vector<KeyEvent>& events = *parsed;
  ASSERT_GT(events.size(), 100u);
  EXPECT_EQ(events.front().frame, 0);
  testing::FakeHost quiet = ArrivingKeysHost();
  auto replayPc = std::make_unique<EmulatedPc>(quiet, PcSettings{});
  quiet.keys = &replayPc->Keys();
  auto replayed = std::make_unique<DemoState>();
  Collector replayRun(*replayPc, &events, kFrames);
  // Frame 0's keys must be waiting before RunDemo starts, as the z and f were in the live run; the
  // Collector's own typing begins only once the prompt is answered.
  replayRun.TypeUpTo(0);
  ASSERT_EQ(RunDemo(*replayed, *replayPc, replayRun), DemoEnd::Stopped);
  ASSERT_EQ(replayRun.frames.size(), liveRun.frames.size());
  for (size_t i = 0; i < liveRun.frames.size(); ++i) {
    ASSERT_EQ(replayRun.frames[i], liveRun.frames[i]) << "frame " << i + 1;
  }
  // Guards against a hollow match: the last flight must differ from a default one.
  EXPECT_NE(liveRun.frames.back().flight, FlightState{});
}

TEST(KeyRecorder, EveryKeyWordReadsBackAsTheSameKey) {
  std::vector<KeyText> all;
  // Characters start at 1 and extended codes at 0, so 255 + 256 = 511 keys are tried.
  for (int c = 1; c < 256; ++c) all.push_back(KeyText::Char(static_cast<char>(c)));
  for (int s = 0; s < 256; ++s) all.push_back(KeyText::Extended(static_cast<uint8_t>(s)));
  for (const KeyText& key : all) {
    const std::string word = KeyScriptWord(key);
    const Result<std::vector<KeyEvent>> events = ParseKeyScript("3 " + word + "\n", "word");
    ASSERT_TRUE(events) << word << ": " << events.error().message;
    ASSERT_EQ(events->size(), 1u) << word;
    EXPECT_EQ(events->front().key, key) << word;
  }
}

}  // namespace
}  // namespace orbilux
