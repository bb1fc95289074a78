#include "config/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbilux {
namespace {

// A command line shaped like the program's: host flags that exclude one
// another, options for one host, checked values.
struct Settings {
  bool headless = false, window = false, fullscreen = false;
  int scale = 0;
  int frames = -1;
  std::string cells = "braille";
  std::string keys;
};

class CommandLine {
 public:
  CommandLine() {
    auto* headless = app_.add_flag("--headless", s_.headless);
    auto* window = app_.add_flag("--window", s_.window);
    headless->excludes(window);
    app_.add_flag("--fullscreen", s_.fullscreen, "Start in fullscreen")->excludes(headless);
    app_.add_option("--scale", s_.scale, "Window size")
        ->check(CLI::Range(1, 8))
        ->excludes(headless);
    app_.add_option("--frames", s_.frames, "End after frame N")->needs(headless);
    app_.add_option("--cells", s_.cells, "Cell kind")->check(CLI::IsMember({"braille", "ascii"}));
    app_.add_option("--keys", s_.keys, "Key script");
    app_.add_option("--config", config_)->configurable(false);
  }

  // Parses the command line, then the file; returns the file's complaint.
  std::string Run(std::vector<std::string> args, const std::string& text) {
    args.insert(args.begin(), "orbilux");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    app_.parse(static_cast<int>(argv.size()), argv.data());
    std::vector<ConfigLine> lines;
    const std::string why = ReadConfigLines(text, "my.conf", lines);
    return why.empty() ? ApplyConfigLines(app_, lines, "my.conf") : why;
  }
  const Settings& S() const { return s_; }
  const CLI::App& App() const { return app_; }

 private:
  CLI::App app_;
  Settings s_;
  std::string config_;
};

TEST(ConfigFile, BadLinesAreNamedWithTheirLine) {
  struct Case {
    std::string text;
    std::string why;
  };
  const Case cases[] = {
      {"# a comment\n\nscale = 9\n", "my.conf:3: --scale: Value 9 not in range 1 to 8"},
      {"cells = ascii\nspeed = 3\n", "my.conf:2: there is no option --speed"},
      {"scale = 2\njust words here\n", "my.conf:2: not a setting (name = value): just words here"},
      {"[window]\nscale = 2\n", "my.conf:1: sections are not used: [window]"},
      {"config = other.conf\n", "my.conf:1: --config cannot be set in a configuration file"},
      {"cells = sixel\n", "my.conf:1: --cells: sixel not in {braille,ascii}"},
      {"scale = two\n", "my.conf:1: "},
      {"fullscreen = maybe\n", "my.conf:1: "},
  };
  for (const Case& c : cases) {
    CommandLine fresh;
    const std::string why = fresh.Run({}, c.text);
    EXPECT_EQ(why.substr(0, c.why.size()), c.why) << c.text;
    EXPECT_GT(why.size(), std::string("my.conf:1: ").size()) << c.text;
  }
}

TEST(ConfigFile, TheCommandLineWinsAndOptionsForAnotherRunAreLeftAlone) {
  const std::string text =
      "scale = 3\n"
      "fullscreen = true\n"
      "cells = ascii\n"
      "frames = 40\n"
      "keys = \"my flight.keys\"\n";
  // A window run: the file's frames need --headless, so they stay unset.
  CommandLine window;
  EXPECT_EQ(window.Run({"--window", "--scale", "2"}, text), "");
  EXPECT_EQ(window.S().scale, 2);
  EXPECT_TRUE(window.S().fullscreen);
  EXPECT_EQ(window.S().cells, "ascii");
  EXPECT_EQ(window.S().frames, -1);
  EXPECT_EQ(window.S().keys, "my flight.keys");

  // A headless run: scale and fullscreen exclude it.
  CommandLine headless;
  EXPECT_EQ(headless.Run({"--headless", "--cells", "braille"}, text), "");
  EXPECT_EQ(headless.S().scale, 0);
  EXPECT_FALSE(headless.S().fullscreen);
  EXPECT_EQ(headless.S().cells, "braille");
  EXPECT_EQ(headless.S().frames, 40);

  // The host from the file counts for the lines above it too.
  CommandLine fromFile;
  EXPECT_EQ(fromFile.Run({}, "frames = 12\nheadless = true\n"), "");
  EXPECT_TRUE(fromFile.S().headless);
  EXPECT_EQ(fromFile.S().frames, 12);
}

TEST(ConfigFile, TheWrittenSettingsReadBackAsTheSame) {
  CommandLine first;
  ASSERT_EQ(first.Run({"--window", "--scale", "4", "--cells", "ascii", "--fullscreen"}, ""), "");
  const std::string written = WriteConfigText(first.App());
  EXPECT_NE(written.find("# Window size"), std::string::npos) << written;
  EXPECT_NE(written.find("# keys ="), std::string::npos) << written;
  EXPECT_EQ(written.find("config"), std::string::npos) << written;
  CommandLine again;
  EXPECT_EQ(again.Run({}, written), "") << written;
  EXPECT_EQ(again.S().scale, 4);
  EXPECT_EQ(again.S().cells, "ascii");
  EXPECT_TRUE(again.S().fullscreen);
  EXPECT_TRUE(again.S().window);
  EXPECT_EQ(again.S().keys, "");
}

TEST(ConfigPath, FollowsTheConfigHomeElseHome) {
  EXPECT_EQ(DefaultConfigPath("/etc/xdg-me", "/home/ann"), "/etc/xdg-me/orbilux/orbilux.conf");
  EXPECT_EQ(DefaultConfigPath("", "/home/ann"), "/home/ann/.config/orbilux/orbilux.conf");
  EXPECT_EQ(DefaultConfigPath(nullptr, "/home/ann"), "/home/ann/.config/orbilux/orbilux.conf");
  EXPECT_EQ(DefaultConfigPath(nullptr, nullptr), "");
}

}  // namespace
}  // namespace orbilux
