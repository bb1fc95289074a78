#include "common/printable_text.h"

#include <gtest/gtest.h>

#include <string>

#include "os/os.h"

namespace orbilux {
namespace {

struct Case {
  std::string bytes;
  std::string shown;
};

TEST(Printable, ShowsOnlyWhatCannotActOnTheTerminal) {
  const Case cases[] = {
      {"plain f1 +", "plain f1 +"},
      {"caf\xC3\xA9 \xE2\x96\x88", "caf\xC3\xA9 \xE2\x96\x88"},  // UTF-8 stays
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},  // a title change
      {"\x1B[2J\x7F", "\\x1B[2J\\x7F"},
      {"\xC2\x9B"
       "2J",
       "\\xC2\\x9B2J"},  // C1 CSI
      {"\xEF\xBB\xBF"
       "12",
       "\\xEF\\xBB\\xBF12"},  // byte order mark
      {"\xE2\x80\xAE"
       "cba",
       "\\xE2\\x80\\xAEcba"},               // right-to-left override
      {"\xFF\xC3(", "\\xFF\\xC3("},         // not UTF-8
      {"\xC0\xAF", "\\xC0\\xAF"},           // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
      {"\xE2\x82", "\\xE2\\x82"},           // cut short
      {"a\\x41", "a\\\\x41"},               // a backslash cannot pass for an escape
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.bytes), c.shown) << c.shown;
}

// A path shows each backslash once where it separates folders (Windows), and
// escaped where it is a character of a name, as in any other text; the rest
// is quoted as any text is.
TEST(Printable, PathsShowTheirSeparatorsAsTheyAre) {
  EXPECT_EQ(Printable("C:\\Users\\ann", kShownWordLimit, Backslash::AsIs), "C:\\Users\\ann");
  EXPECT_EQ(Printable("C:\\a\x1B[2J", kShownWordLimit, Backslash::AsIs), "C:\\a\\x1B[2J");
  EXPECT_EQ(Printable(std::string(59, 'k') + "\\\\", kShownWordLimit, Backslash::AsIs),
            std::string(59, 'k') + "\\...");
  const std::string path = "C:\\Users\\ann\\Pictures\\orbilux";
  const std::string shown = os::kBackslashSeparates ? path : Printable(path);
  EXPECT_EQ(PrintablePath(path), shown);
  EXPECT_EQ(QuotedPath(path), "\"" + shown + "\"");
  EXPECT_EQ(Quoted("a\\b"), "\"a\\\\b\"");  // a word keeps its escape
  EXPECT_EQ(PrintablePath("/tmp/\x1B]0;t\x07"), "/tmp/\\x1B]0;t\\x07");
}

TEST(Printable, LongTextIsCutAtTheLimit) {
  EXPECT_EQ(Printable(std::string(60, 'k')), std::string(60, 'k'));
  EXPECT_EQ(Printable(std::string(1 << 20, 'k')), std::string(60, 'k') + "...");
  // Escapes count as the characters they show and are never split.
  EXPECT_EQ(Printable(std::string(58, 'k') + "\x01zz"), std::string(58, 'k') + "...");
  std::string wide;
  for (int i = 0; i < 70; ++i) wide += "\xC3\xA9";
  std::string cut;
  for (int i = 0; i < 60; ++i) cut += "\xC3\xA9";
  EXPECT_EQ(Printable(wide), cut + "...");
}

}  // namespace
}  // namespace orbilux
