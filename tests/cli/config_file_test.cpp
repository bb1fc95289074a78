/*
 * Runs configuration text through ReadSettingLines, and in the later tests on into ApplySettings,
 * and compares what comes out with expected text. Two helpers flatten each outcome into one
 * string, so a table row can check settings, line numbers and the exact refusal together. Lines
 * are always parsed first; they reach the option rules only when the parse succeeded.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/option_rules.h"

namespace orbilux {
namespace {

// The settings of `text` as "LINE name=value" words, or the refusal.
std::string Read(std::string_view text) {
  std::vector<SettingLine> lines;
  const Status read = ReadSettingLines(text, "my.conf", lines);
  // Settings read before a bad line stay in `lines` and are printed ahead of the refusal, so a
  // case also checks how far the reading got: a bad second line gives "1 scale=2; refused:
  // my.conf:2: ...".
  std::string out;
  for (const SettingLine& line : lines) {
    out += std::to_string(line.line) + " " + line.name + "=" + line.value + ";";
  }
  return read ? out : out + " refused: " + read.error().message;
}

TEST(SettingLines, AreNameValueLinesWithComments) {
  struct Case {
    const char* text;
    const char* read;
  };
  const Case cases[] = {
      {"", ""},
      {"# a comment\n\n  ; another\nscale = 3\n", "4 scale=3;"},
      {"scale=3\r\nframes = 5\r\n", "1 scale=3;2 frames=5;"},
      {"keys = my flight.keys\n", "1 keys=my flight.keys;"},
      {"keys = \"  spaced  \"\n", "1 keys=  spaced  ;"},
      {"keys = 'say \"hi\"'\n", "1 keys=say \"hi\";"},
      {"keys = \"a # b\" # the flight\n", "1 keys=a # b;"},
      // A comment starts at a "#" or ";" after a space, not inside a word.
      {"scale = 2 # two\n", "1 scale=2;"},
      {"scale = 2\t; two\n", "1 scale=2;"},
      {"keys = fly#1;2.keys\n", "1 keys=fly#1;2.keys;"},
      {"keys =\n", "1 keys=;"},
      {"keys = # none\n", "1 keys=;"},
      {"trace = a=b\n", "1 trace=a=b;"},
      {"scale = 2\njust words here\nframes = 1\n",
       "1 scale=2; refused: my.conf:2: not a setting (name = value): \"just words here\""},
      {"= 3\n", " refused: my.conf:1: not a setting (name = value): \"= 3\""},
      {"[window]\nscale = 2\n", " refused: my.conf:1: sections are not used: \"[window]\""},
      {"keys = \"open\n", " refused: my.conf:1: the value's closing quote is missing"},
      {"keys = \"a\" b\n", " refused: my.conf:1: more after the value's closing quote: \"b\""},
      {"not \x1b]0;x\x07 one\n",
       " refused: my.conf:1: not a setting (name = value): \"not \\x1B]0;x\\x07 one\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.read) << c.text;
}

// ApplySettings on an empty command line, with the program's own rules.
std::string Applied(std::string_view text, GivenOptions& given) {
  std::vector<SettingLine> lines;
  // ApplySettings has no file name parameter, so the name goes into `given` before the call; its
  // refusals start with "my.conf:" and the line.
  given.settingsFile = "my.conf";
  Status status = ReadSettingLines(text, given.settingsFile, lines);
  // A parse refusal skips this step and stays in `status`, so the message returned is that of the
  // first stage to fail.
  if (status) status = ApplySettings(lines, SettingApplies, given);
  return status ? "" : status.error().message;
}

TEST(ApplySettings, RefusesWhatTheFileMayNotSet) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"cells = ascii\nspeed = 3\n", "my.conf:2: there is no option --speed"},
      {"--scale = 3\n", "my.conf:1: there is no option ----scale"},
      {"config = other.conf\n", "my.conf:1: --config cannot be set in a configuration file"},
      {"write-config = true\n", "my.conf:1: --write-config cannot be set in a configuration file"},
      {"fullscreen = yes\n", "my.conf:1: --fullscreen takes true or false"},
      {"fr\x1bmes = 3\n", "my.conf:1: there is no option --fr\\x1Bmes"},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh options, so `cells`, accepted in the first case before its bad
    // second line, cannot affect a later one.
    GivenOptions given;
    EXPECT_EQ(Applied(c.text, given), c.why) << c.text;
  }
}

TEST(ApplySettings, TakesEachLineInTheTablesOrderAndRefusesAnOptionSetTwice) {
  GivenOptions given;
  // The host below the frame limit still counts for it.
  ASSERT_EQ(Applied("frames = 12\nheadless = true\nverbose = false\n", given), "");
  const GivenOption& frames = given[OptionIndex("frames")];
  EXPECT_EQ(frames.value, "12");
  EXPECT_EQ(frames.settingsLine, 1);
  EXPECT_EQ(given[OptionIndex("headless")].settingsLine, 2);
  // A switch set to false is accepted as a line but does not count as given.
  EXPECT_FALSE(given.Given(OptionIndex("verbose")));
  GivenOptions twice;
  EXPECT_EQ(Applied("frames = 12\nheadless = true\nframes = 13\n", twice),
            "my.conf:3: --frames: given more than once (first on line 1)");
}

}  // namespace
}  // namespace orbilux
