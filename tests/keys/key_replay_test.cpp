#include "keys/key_replay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orbilux {
namespace {

// The keys of a script that must be taken.
std::vector<KeyEvent> Keys(std::string_view script) {
  Result<std::vector<KeyEvent>> events = ParseKeyScript(script, "k");
  EXPECT_TRUE(events) << script << ": " << events.error().message;
  return events ? std::move(*events) : std::vector<KeyEvent>{};
}

std::string Typed(KeyBuffer& keys) {
  std::string text;
  while (!keys.Empty()) text += keys.Pop().chars[0];
  return text;
}

TEST(KeyReplay, TypesEachFramesKeysOnceWhenItsFrameIsReached) {
  const std::vector<KeyEvent> events = Keys("0 a\n1 b\n1 c\n3 d\n3 e\n9 f\n");
  struct Step {
    int64_t upTo;
    const char* typed;
  };
  // A frame reached again types nothing twice; a frame skipped over still
  // has its keys typed.
  const Step steps[] = {{0, "a"}, {0, ""}, {1, "bc"}, {2, ""}, {5, "de"}, {9, "f"}, {20, ""}};
  KeyReplay replay(events);
  KeyBuffer keys;
  for (const Step& step : steps) {
    replay.TypeUpTo(step.upTo, keys);
    EXPECT_EQ(Typed(keys), step.typed) << "up to frame " << step.upTo;
  }
  EXPECT_TRUE(replay.Done());
}

// The keys a full buffer dropped are gone: the replay goes on with the
// next frame's, as a user's keys would.
TEST(KeyReplay, KeysAFullBufferDroppedAreNeverTypedLater) {
  std::string script;
  for (char c = 'a'; c <= 'q'; ++c) script += std::string("2 ") + c + "\n";
  script += "3 r\n";
  const std::vector<KeyEvent> events = Keys(script);
  KeyReplay replay(events);
  KeyBuffer keys;
  replay.TypeUpTo(2, keys);
  ASSERT_EQ(keys.Size(), KeyBuffer::kCapacity);  // p and q found it full
  Typed(keys);                                   // the demo reads them all
  replay.TypeUpTo(3, keys);
  EXPECT_EQ(Typed(keys), "r");
  EXPECT_TRUE(replay.Done());
}

struct QuitCase {
  const char* script;
  std::optional<int64_t> frame;
};

TEST(QuitFrame, FollowsThePromptAndTheBuffer) {
  const QuitCase cases[] = {
      {"", std::nullopt},
      {"3 f\n", std::nullopt},
      {"5 q\n", 5},
      {"5 Q\n", 5},
      // The prompt's key is no command.
      {"0 q\n", std::nullopt},
      // The second key typed ahead is read by frame 1, the third by frame 2.
      {"0 x\n0 f\n0 q\n", 2},
      // Two keys in one frame: one is read per frame.
      {"4 f\n4 q\n", 5},
      {"4 f\n4 f\n4 f\n5 q\n", 7},
      // Extended keys never quit, not even the one whose scan code is 'q'.
      {"2 nul:113\n2 nul:81\n", std::nullopt},
      // Frame 0 holds 15 keys; the prompt takes the first, the 16th is dropped.
      {"0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 q\n",
       std::nullopt},
      {"0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 a\n0 q\n", 14},
      // Far frames are reached without walking every frame in between.
      {"900000000 q\n", 900000000},
  };
  for (const QuitCase& c : cases) {
    EXPECT_EQ(QuitFrame(Keys(c.script)), c.frame) << c.script;
  }
}

TEST(QuitFrame, FullBufferDropsKeysOfALaterFrame) {
  // 16 keys at frame 1: frame 1 reads the first, 14 wait, the 16th was dropped.
  std::string script;
  for (int i = 0; i < 15; ++i) script += "1 f\n";
  script += "1 q\n";
  EXPECT_EQ(QuitFrame(Keys(script)), std::nullopt);
  // One key fewer and the q is read by frame 15.
  EXPECT_EQ(QuitFrame(Keys(script.substr(4))), 15);
}

}  // namespace
}  // namespace orbilux
