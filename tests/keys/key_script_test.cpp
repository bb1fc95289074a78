/*
 * Checks how text becomes KeyEvents. Good lines must yield one event each; bad ones must yield a
 * usage error whose message is compared word for word, file name and line number included. Further
 * tests cover the escaping and shortening of echoed input, the order of the events, and loading
 * from real files in a temporary folder.
 */
#include "keys/key_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbilux {
namespace {

struct GoodLine {
  const char* line;
  int64_t frame;
  KeyText key;
};

TEST(KeyScript, GoodLinesGiveTheirFrameAndKey) {
  // A # after the frame number is a key, not a comment. Single characters keep their case (F and f
  // differ), while key names ignore it (enter, Enter). F1 is 59, so F10 is 59 + 9 = 68; with Alt
  // they run from 104 to 113. The last literal is split because a hex escape takes in the hex
  // digits that follow it, and the 4 would join \xBF.
  const GoodLine cases[] = {
      {"0 F", 0, KeyText::Char('F')},
      {"3 f", 3, KeyText::Char('f')},
      {"12 +", 12, KeyText::Char('+')},
      {"7 5", 7, KeyText::Char('5')},
      {"1 #", 1, KeyText::Char('#')},
      {"  4\tq  \r", 4, KeyText::Char('q')},
      {"9 up", 9, KeyText::Extended(72)},
      {"9 down", 9, KeyText::Extended(80)},
      {"9 left", 9, KeyText::Extended(75)},
      {"9 right", 9, KeyText::Extended(77)},
      {"2 enter", 2, KeyText::Char('\r')},
      {"2 esc", 2, KeyText::Char(27)},
      {"2 space", 2, KeyText::Char(' ')},
      {"2 tab", 2, KeyText::Char('\t')},
      {"2 backspace", 2, KeyText::Char(8)},
      {"2 Enter", 2, KeyText::Char('\r')},
      {"5 f1", 5, KeyText::Extended(59)},
      {"5 F10", 5, KeyText::Extended(68)},
      {"5 alt-f1", 5, KeyText::Extended(104)},
      {"5 alt-f10", 5, KeyText::Extended(113)},
      {"6 nul:0", 6, KeyText::Extended(0)},
      {"6 nul:255", 6, KeyText::Extended(255)},
      {"1000000000 s", 1000000000, KeyText::Char('s')},
      {"\xEF\xBB\xBF"
       "4 q",
       4, KeyText::Char('q')},
  };
  for (const GoodLine& c : cases) {
    const Result<std::vector<KeyEvent>> events = ParseKeyScript(c.line, "k");
    ASSERT_TRUE(events) << c.line << ": " << events.error().message;
    ASSERT_EQ(events->size(), 1u) << c.line;
    EXPECT_EQ(events->front().frame, c.frame) << c.line;
    EXPECT_TRUE(events->front().key == c.key) << c.line;
  }
}

struct BadLine {
  std::string line;
  std::string message;
};

// The message a script is refused with; a bad script is bad usage.
std::string Refusal(std::string_view script, std::string_view name = "k") {
  const Result<std::vector<KeyEvent>> events = ParseKeyScript(script, name);
  if (events) return "(taken)";
  EXPECT_EQ(events.error().kind, ErrorKind::Usage) << script;
  return events.error().message;
}

TEST(KeyScript, BadLineIsRefusedWithFileAndLine) {
  // 9223372036854775807 still fits an int64_t and 99999999999999999999 does not, yet both get the
  // too-large message, as does 1000000001, one past the last. Scan codes differ: 256 is out of
  // range, but -1 is malformed, because no sign is taken.
  const BadLine cases[] = {
      {"5", "keys.txt:3: missing key after frame 5"},
      {"5 home", "keys.txt:3: unknown key \"home\""},
      {"5 f11", "keys.txt:3: unknown key \"f11\""},
      {"5 f0", "keys.txt:3: unknown key \"f0\""},
      {"5 alt-f", "keys.txt:3: unknown key \"alt-f\""},
      {"5 \xc3\xa9", "keys.txt:3: unknown key \"\xc3\xa9\""},
      {"x q", "keys.txt:3: bad frame number \"x\" (want FRAME KEY, FRAME >= 0)"},
      {"1.5 q", "keys.txt:3: bad frame number \"1.5\" (want FRAME KEY, FRAME >= 0)"},
      {"+2 q", "keys.txt:3: bad frame number \"+2\" (want FRAME KEY, FRAME >= 0)"},
      {"-3 q", "keys.txt:3: negative frame -3 (frames count from 0)"},
      {"99999999999999999999 q",
       "keys.txt:3: frame number 99999999999999999999 is too large (the last is 1000000000)"},
      {"9223372036854775807 q",
       "keys.txt:3: frame number 9223372036854775807 is too large (the last is 1000000000)"},
      {"1000000001 q", "keys.txt:3: frame number 1000000001 is too large (the last is 1000000000)"},
      {"5 q q", "keys.txt:3: unexpected \"q\" after the key"},
      {"5 q # quit", "keys.txt:3: unexpected \"#\" after the key"},
      {"5 nul:256", "keys.txt:3: scan code in \"nul:256\" is out of range (0 to 255)"},
      {"5 nul:99999999999",
       "keys.txt:3: scan code in \"nul:99999999999\" is out of range (0 to 255)"},
      {"5 nul:", "keys.txt:3: bad scan code in \"nul:\" (want nul:N, N from 0 to 255)"},
      {"5 nul:-1", "keys.txt:3: bad scan code in \"nul:-1\" (want nul:N, N from 0 to 255)"},
  };
  for (const BadLine& c : cases) {
    // A comment and a blank line before the bad one: line numbers count both.
    const std::string script = "# header\n\n" + c.line + "\n1 q\n";
    EXPECT_EQ(Refusal(script, "keys.txt"), c.message) << c.line;
  }
}

TEST(KeyScript, EchoedWordsAreShownPrintableAndShort) {
  // Control bytes and invalid UTF-8 must come back as \x escapes, not raw. One byte order mark is
  // skipped at the start; a second one belongs to the first word and makes the frame number bad.
  const BadLine cases[] = {
      {"5 \x1B]0;owned\x07", "k:1: unknown key \"\\x1B]0;owned\\x07\""},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "3 q",
       "k:1: bad frame number \"\\xEF\\xBB\\xBF3\" (want FRAME KEY, FRAME >= 0)"},
      {"1 \xFF", "k:1: unknown key \"\\xFF\""},
  };
  for (const BadLine& c : cases) EXPECT_EQ(Refusal(c.line), c.message) << c.message;
  // Of the 1048576 x's only 60 are echoed, followed by three dots.
  EXPECT_EQ(Refusal("1 " + std::string(1 << 20, 'x')),
            "k:1: unknown key \"" + std::string(60, 'x') + "...\"");
  // The length of 5 keeps the NUL and the b in the string; without it the text would end at "1 a",
  // a good line.
  EXPECT_EQ(Refusal(std::string("1 a\0b", 5)), "k:1: unknown key \"a\\x00b\"");
  EXPECT_EQ(Refusal("1 zz", "bad\x1B[2Jname"), "bad\\x1B[2Jname:1: unknown key \"zz\"");
}

TEST(KeyScript, KeysAreOrderedByFrameAndKeepTheirOrderWithinAFrame) {
  // Frames arrive as 4, 2, 4, 0, 2. The sort must be stable: b stays ahead of e in frame 2, and a
  // ahead of c in frame 4. The last line has no line end and still counts.
  const Result<std::vector<KeyEvent>> events =
      ParseKeyScript("4 a\n2 b\n  # indented comment\n4 c\n0 d\r\n2 e", "k");
  ASSERT_TRUE(events) << events.error().message;
  const std::vector<KeyEvent> expected = {
      {0, KeyText::Char('d')}, {2, KeyText::Char('b')}, {2, KeyText::Char('e')},
      {4, KeyText::Char('a')}, {4, KeyText::Char('c')},
  };
  EXPECT_EQ(*events, expected);
}

// What cannot be read is named, shown printable, with why; a bad line is
// named by the path as given.
TEST(KeyScript, LoadingNamesTheFileItCannotTake) {
  namespace fs = std::filesystem;
#ifdef _WIN32
  // Windows' names take no control characters; its separators show once.
  const fs::path dir = fs::path(::testing::TempDir()) / "key_script_load";
  const fs::path shownDir = dir;
#else
  // The folder's name holds a real escape character, while shownDir spells it out as the messages
  // must.
  const fs::path dir = fs::path(::testing::TempDir()) / "key_script_load\x1B[2J";
  const fs::path shownDir = fs::path(::testing::TempDir()) / "key_script_load\\x1B[2J";
#endif
  // A failed ASSERT leaves the test before the removal at its end, so remains of an earlier run
  // are cleared first.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string shown = shownDir.string();
  const auto in = [&shownDir](const char* name) { return (shownDir / name).string(); };
  // Each stream is a temporary, closed at the end of its statement, so the text is written out
  // before LoadKeyScript reads it.
  std::ofstream(dir / "bad.keys") << "0 x\n3 home\n";
  std::ofstream(dir / "good.keys") << "0 x\n9 q\n";
  const BadLine cases[] = {
      {(dir / "none.keys").string(),
       "cannot read the key script " + in("none.keys") + ": No such file or directory"},
      {dir.string(), "cannot read the key script " + shown + ": it is a directory"},
      {(dir / "bad.keys").string(), in("bad.keys") + ":2: unknown key \"home\""},
  };
  for (const BadLine& c : cases) {
    const Result<std::vector<KeyEvent>> events = LoadKeyScript(c.line);
    ASSERT_FALSE(events) << c.line;
    EXPECT_EQ(events.error().kind, ErrorKind::Usage) << c.line;
    EXPECT_EQ(events.error().message, c.message);
  }
  const Result<std::vector<KeyEvent>> good = LoadKeyScript((dir / "good.keys").string());
  ASSERT_TRUE(good) << good.error().message;
  EXPECT_EQ(good->size(), 2u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orbilux
