/*
 * Tests the command-line parser from arguments to result: the action, the options, the warnings or
 * the exact refusal. The fixture points HOME and the XDG folders at a directory of its own, so a
 * parse meets only the settings and window files that a case writes. Most tests run a list of
 * cases whose expected options are edits to a base, either the defaults or the same command line
 * without its settings file. Two tests walk the option and host tables instead, so a row added
 * there is tried without a new case.
 */
#include "command_line/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "common/printable_text.h"
#include "options/option_table.h"
#include "outputs/output_rows.h"

namespace orbilux {

// What a failed comparison shows.
void PrintTo(const Options& o, std::ostream* out) {
  *out << "host " << int{o.host.row} << ", refresh "
       << (o.refreshHz ? std::to_string(*o.refreshHz) : "-")
       << (o.refreshFollowsDisplay ? " host" : "") << ", frames "
       << (o.frames ? std::to_string(*o.frames) : "-") << ", keys " << o.keysFile << ", trace "
       << o.traceFile << ", screenshot " << o.screenshotFile << ", record " << o.recordFile
       << ", record-keys " << o.recordKeysFile << ", scale " << o.scale << ", cells "
       << static_cast<int>(o.cells) << (o.cellsGiven ? " given" : "") << ", window "
       << o.windowWidth << "x" << o.windowHeight << " from " << o.windowMemoryFile << ", flags "
       << o.uncapped << o.loop << o.squarePixels << o.integerScaling << o.fullscreen
       << o.pauseUnfocused << o.rememberWindow << o.stats << o.verbose << ", dir "
       << o.screenshotDir << ", look " << LookName(o.look) << " " << MonitorName(o.monitor);
}

namespace {

namespace fs = std::filesystem;
// The hosts the cases name.
namespace HostKind {
// The value of a run whose host is neither named nor implied by an option.
constexpr HostId Auto = kAnyHost;
// The hosts are looked up by name, so the cases do not rest on the order of the host table.
constexpr HostId Window = HostNamed("window");
constexpr HostId Terminal = HostNamed("terminal");
constexpr HostId Headless = HostNamed("headless");
}  // namespace HostKind
using Edit = std::function<void(Options&)>;

// Every parse sees a home of its own: no settings file and no window state
// but the ones a case writes.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests may run at once, each in a process of its own.
    home_ = fs::path(::testing::TempDir()) / ("command_line_test." + std::to_string(getpid()));
    // Tests that share a process share this path, and a run that was cut short may have left it
    // behind, so it is emptied before use.
    fs::remove_all(home_);
    fs::create_directories(home_);
    // The last argument, 1, replaces a value that is already set. This hides the user's own
    // folders and also undoes what an earlier test in the same process has set.
    setenv("HOME", home_.c_str(), 1);
    // These folders differ from the .config and .local/state that lie under HOME, so a test can
    // tell which of the two places was read.
    setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home_ / "state").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(home_); }

  static Result<CommandLine> Parse(std::vector<std::string> args) {
    // The parser gets a full argv, in which the first entry is the program's name and not an
    // argument.
    args.insert(args.begin(), "orbilux");
    std::vector<const char*> argv;
    // The pointers are taken after the insert, since a later change to the vector could move the
    // strings. They stay good until the function returns.
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  }
  // A file of the home, written with `text`; its path.
  std::string Write(const fs::path& name, const std::string& text) const {
    const fs::path path = home_ / name;
    // The name may hold folders, as in config/orbilux/orbilux.conf, and opening a file for writing
    // does not create them.
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a parse reads it. An older file of the same name is replaced.
    std::ofstream(path) << text;
    return path.string();
  }
  static std::string Error(const Result<CommandLine>& parsed) {
    return parsed ? std::string("(accepted)") : parsed.error().message;
  }

  // Either want or refused counts. When refused is empty, want is called and must hold a function,
  // even one that does nothing, because calling an empty std::function throws.
  struct SettingsCase {
    std::string settings;
    std::vector<std::string> args;
    Edit want{};            // on the options of the command line alone
    std::string refused{};  // the message after "FILE:", if refused
  };
  // The run of `args` with the settings file `settings`.
  void CheckSettings(const SettingsCase& c) const {
    const std::string file = Write("my.conf", c.settings);
    // The file is passed with --config after the case's own arguments, so the case lists only what
    // it is about.
    std::vector<std::string> args = c.args;
    args.push_back("--config");
    args.push_back(file);
    const Result<CommandLine> parsed = Parse(args);
    // The settings may hold escape bytes, so they are made printable before they reach the test's
    // output.
    const std::string at = Printable(c.settings) + ::testing::PrintToString(c.args);
    if (!c.refused.empty()) {
      // The expected text goes on from the file's path and a colon, so it starts with the line
      // number, as in "1: --keys: the value is empty".
      EXPECT_EQ(Error(parsed), file + ":" + c.refused) << at;
      return;
    }
    ASSERT_TRUE(parsed) << at << ": " << parsed.error().message;
    // The same arguments without the file give the base, and want then states only what the
    // settings add. No default settings file exists at this point, so nothing else can slip into
    // the base.
    const Result<CommandLine> alone = Parse(c.args);
    ASSERT_TRUE(alone) << at;
    Options want = alone->options;
    c.want(want);
    EXPECT_EQ(parsed->options, want) << at;
  }

  fs::path home_;
};

// Expected options built from the defaults, for cases without a settings file; CheckSettings
// starts from a parsed command line instead.
Options With(const Edit& edit) {
  Options options;
  edit(options);
  return options;
}

TEST_F(CommandLineTest, ValidCommandLinesGiveTheirOptions) {
  struct Case {
    std::vector<std::string> args;
    Edit want;
  };
  // An edit names every field that differs from the defaults, including a host that the options
  // chose by themselves. Since whole Options are compared, a field changed by mistake fails the
  // case too.
  const Case cases[] = {
      {{}, [](Options&) {}},
      {{"--"}, [](Options&) {}},
      {{"--headless", "--frames", "700", "--keys", "fly.keys", "--record", "fly.gif"},
       [](Options& o) {
         o.host = HostKind::Headless;
         o.frames = 700;
         o.keysFile = "fly.keys";
         o.recordFile = "fly.gif";
       }},
      {{"--headless", "--frames=0", "--keys=-", "--trace=-"},
       [](Options& o) {
         o.host = HostKind::Headless;
         // Zero frames is a value of its own: the optional holds 0, which is not the same as no
         // --frames at all.
         o.frames = 0;
         o.keysFile = "-";
         o.traceFile = "-";
       }},
      // A device is not named for what it receives.
      {{"--headless", "--screenshot", "/dev/stdout", "--record-keys", "out.keys"},
       [](Options& o) {
         o.host = HostKind::Headless;
         o.screenshotFile = "/dev/stdout";
         o.recordKeysFile = "out.keys";
       }},
      {{"--refresh", "59.7", "--uncapped", "--square-pixels", "--verbose"},
       [](Options& o) {
         o.refreshHz = 59.7;
         o.uncapped = o.squarePixels = o.verbose = true;
       }},
      {{"--window", "--refresh", "host", "--stats"},
       [](Options& o) {
         o.host = HostKind::Window;
         // The word "host" sets a flag and leaves refreshHz empty, where a number such as 59.7
         // fills refreshHz.
         o.refreshFollowsDisplay = o.stats = true;
       }},
      {{"--scale", "3", "--integer-scaling", "--fullscreen", "--fullscreen"},
       [](Options& o) {
         // No host is named here; the window follows from --scale. A flag given twice, like
         // --fullscreen, is accepted.
         o.host = HostKind::Window;
         o.scale = 3;
         o.integerScaling = o.fullscreen = true;
       }},
      {{"--screenshot-dir", "shots", "--pause-unfocused"},
       [](Options& o) {
         o.host = HostKind::Window;
         o.screenshotDir = "shots";
         o.pauseUnfocused = true;
       }},
      {{"--cells", "halfblock", "--stats"},
       [](Options& o) {
         // The terminal follows from --cells. --stats has no say in it, as both the window and the
         // terminal take it.
         o.host = HostKind::Terminal;
         o.cells = Options::CellChoice::HalfBlock;
         o.cellsGiven = o.stats = true;
       }},
      {{"--look", "crt", "--headless"},
       [](Options& o) {
         o.host = HostKind::Headless;
         o.look = Look::Crt;
       }},
      {{"--monitor", "soft", "--look", "sharp", "--window"},
       [](Options& o) {
         o.host = HostKind::Window;
         // There is no edit for --look sharp, because sharp is the default.
         o.monitor = Monitor::Soft;
       }},
      {{"--terminal", "--cells", "pixels", "--keys", "k", "--loop"},
       [](Options& o) {
         o.host = HostKind::Terminal;
         o.cells = Options::CellChoice::Pixels;
         o.cellsGiven = o.loop = true;
         o.keysFile = "k";
       }},
  };
  for (const Case& c : cases) {
    const Result<CommandLine> parsed = Parse(c.args);
    // A fatal check, because the lines after it read the parsed value, which a refused parse does
    // not have.
    ASSERT_TRUE(parsed) << ::testing::PrintToString(c.args) << ": " << parsed.error().message;
    EXPECT_EQ(parsed->action, CommandLine::Action::Run) << ::testing::PrintToString(c.args);
    EXPECT_EQ(parsed->options, With(c.want)) << ::testing::PrintToString(c.args);
  }
}

TEST_F(CommandLineTest, ActionsTakeTheirOwnOptions) {
  struct Case {
    std::vector<std::string> args;
    CommandLine::Action action;
  };
  // Help wins over the rest of the line: --scale 99 lies outside the range 1 to 8, and yet the
  // parse succeeds.
  const Case cases[] = {
      {{"--help"}, CommandLine::Action::Help},
      {{"-h", "--scale", "99"}, CommandLine::Action::Help},
      {{"--version"}, CommandLine::Action::Version},
      {{"--link", "fly.keys"}, CommandLine::Action::PrintLink},
      {{"--headless", "--write-config"}, CommandLine::Action::WriteConfig},
  };
  for (const Case& c : cases) {
    const Result<CommandLine> parsed = Parse(c.args);
    ASSERT_TRUE(parsed) << ::testing::PrintToString(c.args) << ": " << parsed.error().message;
    EXPECT_EQ(parsed->action, c.action) << ::testing::PrintToString(c.args);
  }
  // --link keeps its file in linkSource and not among the options of a run.
  EXPECT_EQ(Parse({"--link", "fly.keys"})->linkSource, "fly.keys");
}

// A host named wins; else an option only the window or only the terminal
// takes chooses it, and options of both are refused; settings choose none.
TEST_F(CommandLineTest, TheHostIsNamedOrChosenByTheOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string settings;  // the settings file, if not empty
    HostId host;
    // When this is set, the host of the case is not looked at, so the refused cases carry Auto as
    // a filler.
    std::string refused;  // the message, if refused
  };
  // Options that both the window and the terminal take, such as --stats with --refresh host, leave
  // the host open. Once --cells has chosen the terminal, the later checks treat it as the host, so
  // --refresh host and --frames are refused although no host was named.
  const Case cases[] = {
      {{}, "", HostKind::Auto, ""},
      {{"--stats", "--refresh", "host", "--keys", "k", "--loop"}, "", HostKind::Auto, ""},
      {{"--scale", "2"}, "", HostKind::Window, ""},
      {{"--remember-window"}, "", HostKind::Window, ""},
      {{"--cells", "ascii"}, "", HostKind::Terminal, ""},
      {{"--terminal", "--stats"}, "", HostKind::Terminal, ""},
      {{"--headless"}, "", HostKind::Headless, ""},
      {{"--scale", "2", "--cells", "ascii"},
       "",
       HostKind::Auto,
       "--cells: only for the terminal, not with --scale (only for the window)"},
      {{"--cells", "ascii", "--fullscreen"},
       "",
       HostKind::Auto,
       "--cells: only for the terminal, not with --fullscreen (only for the window)"},
      {{"--cells", "ascii", "--refresh", "host"},
       "",
       HostKind::Auto,
       "--refresh: \"host\" needs a window; give a rate in hertz"},
      {{"--cells", "ascii", "--frames", "3"}, "", HostKind::Auto, "--frames: needs --headless"},
      {{"--window", "--cells", "ascii"},
       "",
       HostKind::Auto,
       "--cells: only for the terminal, not with --window"},
      {{"--headless", "--pause-unfocused"},
       "",
       HostKind::Auto,
       "--pause-unfocused: only for the window, not with --headless"},
      {{"--terminal", "--headless"},
       "",
       HostKind::Auto,
       "--headless: cannot go with --terminal (one host a run)"},
      // The settings file's host counts where the command line names none...
      {{}, "headless = true\n", HostKind::Headless, ""},
      {{"--stats"},
       "headless = true\n",
       HostKind::Auto,
       "--stats: not with --headless (a headless run's clock is virtual)"},
      // ... and is passed over where it names or chooses one.
      {{"--scale", "2"}, "headless = true\n", HostKind::Window, ""},
      {{"--terminal"}, "window = true\nscale = 2\n", HostKind::Terminal, ""},
      // Settings for both the window and the terminal choose no host.
      {{}, "scale = 2\ncells = ascii\n", HostKind::Auto, ""},
      {{"--cells", "braille"}, "scale = 2\n", HostKind::Terminal, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Without settings no --config is passed, and the default file does not exist in this home, so
    // the command line stands alone.
    if (!c.settings.empty()) {
      args.push_back("--config");
      args.push_back(Write("host.conf", c.settings));
    }
    const Result<CommandLine> parsed = Parse(args);
    const std::string at = ::testing::PrintToString(args);
    if (!c.refused.empty()) {
      // The whole message is compared, without a file and line in front, even where the settings
      // supplied the host: the option at fault is on the command line.
      EXPECT_EQ(Error(parsed), c.refused) << at;
      continue;
    }
    ASSERT_TRUE(parsed) << at << ": " << parsed.error().message;
    EXPECT_EQ(parsed->options.host, c.host) << at;
  }
}

// A value each option takes, on any host that takes the option.
std::vector<std::string> Giving(const OptionRow& row) {
  std::vector<std::string> args = {"--" + std::string(row.name)};
  // What an option's own rule asks for beside it, on every host.
  if (row.name == "video-rate") args = {"--capture-format", "webm", args.front()};
  // The option itself stands last in args by now, so its value can simply be appended. For
  // video-rate this gives --capture-format webm --video-rate and then the value.
  if (!TakesValue(row)) return args;
  // Asked for by name and ahead of the tests on the target's type, so that it gets a format and
  // not the value those branches would pick.
  if (row.name == "capture-format") {
    args.emplace_back("webm");
  } else if (std::holds_alternative<CellsChoice>(row.target)) {
    args.emplace_back(kCellNames.front().first);
  } else if (std::holds_alternative<LookChoice>(row.target)) {
    args.emplace_back(kLookNames.back().first);
  } else if (std::holds_alternative<MonitorChoice>(row.target)) {
    args.emplace_back(kMonitorNames.back().first);
  } else if (std::holds_alternative<std::string Options::*>(row.target) ||
             std::holds_alternative<OutputFileSlot>(row.target)) {
    // An output's file ends as its first row claims.
    std::string name = "out";
    // The first output row of this option gives the ending, as the parser refuses a name with a
    // wrong one. An option without an output row, such as one that names an input, keeps the plain
    // "out".
    for (const OutputRow& output : kOutputRows) {
      if (output.option == row.name) {
        name += output.endings.front();
        break;
      }
    }
    args.push_back(name);
  } else {
    // What is left takes a number, and the lowest one the row allows is sure to be in range.
    args.push_back(std::to_string(row.low));
  }
  return args;
}

// Every option of the table on every host of the command line (and on none):
// taken exactly where the host's row offers what the option needs, and where
// refused, the message names the host or the hosts that take it, whole.
TEST_F(CommandLineTest, EveryHostTakesTheOptionsOfItsRow) {
  // The loop goes one step past the last host; that extra round stands for a command line that
  // names none.
  for (size_t host = 0; host <= kHostCount; ++host) {
    const HostId id = host < kHostCount ? HostId{static_cast<uint8_t>(host)} : kAnyHost;
    // A host without a flag cannot be named on the command line, so there is nothing to try. Any()
    // is asked first because only a real host has a row to look up.
    if (!id.Any() && id.Row().flag.empty()) continue;
    const std::string flag = id.Any() ? "" : "--" + std::string(id.Row().flag);
    for (const OptionRow& row : kOptionTable) {
      // Skips the rows that fill no field of the options, and those that name a host themselves
      // and so would clash with the flag added below.
      if (std::holds_alternative<std::monostate>(row.target) ||
          std::holds_alternative<HostFlag>(row.target)) {
        continue;
      }
      std::vector<std::string> args = Giving(row);
      // An option that needs another gets it, with the value "k", so that a refusal is about the
      // host and not about the missing partner.
      if (!row.needs.empty()) args.insert(args.end(), {"--" + std::string(row.needs), "k"});
      if (!id.Any()) args.insert(args.begin(), flag);
      const Result<CommandLine> parsed = Parse(args);
      const std::string at = ::testing::PrintToString(args);
      const Hosts takers = RowHosts(row);
      // With a host named, that host must take the option. With none named, it is enough that one
      // of the hosts the parser may choose by itself takes it.
      const bool takes = id.Any() ? !(takers & kChoosableHosts).Empty() : takers.Holds(id);
      // Fatal in both directions: a wrong refusal leaves nothing to compare, and a wrong
      // acceptance has no message for the checks below.
      ASSERT_EQ(bool(parsed), takes) << at << ": " << Error(parsed);
      if (takes) continue;
      const std::string& message = parsed.error().message;
      const std::string lead = "--" + std::string(row.name) + ": ";
      ASSERT_TRUE(message.starts_with(lead)) << at << ": " << message;
      // The option's own name is cut off, so that the searches below can find a host's flag only
      // in the reason.
      const std::string why = message.substr(lead.size());
      // The refusing host is named, or else every host of the command line
      // that takes the option is, by its flag.
      bool namesTakers = true;
      for (size_t other = 0; other < kHostCount; ++other) {
        const HostRow& taker = kHostTable[other];
        // Takers without a flag are passed over, since a message cannot tell the user to give a
        // flag that does not exist.
        if (taker.flag.empty() || !takers.Holds(HostId{static_cast<uint8_t>(other)})) continue;
        const bool named = why.find("--" + std::string(taker.flag)) != std::string::npos ||
                           why.find("the " + std::string(taker.noun)) != std::string::npos;
        // One taker that is named neither by its flag nor as "the" and its noun makes this false
        // for good.
        namesTakers = namesTakers && named;
      }
      // With no host named, flag is empty and would be found in any text, so it is tested for that
      // first and only the naming of the takers can pass.
      EXPECT_TRUE((!flag.empty() && why.find(flag) != std::string::npos) || namesTakers)
          << at << ": " << message;
      // A name left empty in the tables would show up as a gap in the message: a bare "--", or
      // brackets with nothing in them.
      EXPECT_FALSE(why.ends_with("--") || why.ends_with("()") ||
                   why.find("( ") != std::string::npos || why.find("()") != std::string::npos ||
                   why.find("-- ") != std::string::npos)
          << at << ": " << message;
    }
  }
}

// A value that only some hosts take, on every host: taken where the host
// offers what the value needs, else refused on the command line and passed
// over in the settings file.
TEST_F(CommandLineTest, EveryHostTakesTheValuesOfItsRow) {
  // There is no extra round without a host here, because the rule on a value is checked against
  // the offers of one given host.
  for (size_t host = 0; host < kHostCount; ++host) {
    const HostId id{static_cast<uint8_t>(host)};
    if (id.Row().flag.empty()) continue;
    for (const OptionRow& row : kOptionTable) {
      // Only rows with a value that depends on the host are of interest; the others leave this
      // field empty.
      if (row.valueRule.value.empty()) continue;
      const std::vector<std::string> args = {"--" + std::string(id.Row().flag),
                                             "--" + std::string(row.name),
                                             std::string(row.valueRule.value)};
      const Result<CommandLine> parsed = Parse(args);
      const bool takes = id.Row().offers.Has(row.valueRule.offer);
      // The expected reason comes from the same table row, so this checks that the right rule was
      // applied and how its message is put together, not the wording.
      EXPECT_EQ(Error(parsed),
                takes ? "(accepted)"
                      : "--" + std::string(row.name) + ": " + std::string(row.valueRule.why))
          << ::testing::PrintToString(args);
      // The same in the settings file is passed over where the host does
      // not take it, as a setting for another host is.
      const std::string file = Write(
          "value.conf", std::string(row.name) + " = " + std::string(row.valueRule.value) + "\n");
      const std::vector<std::string> withFile = {args.front(), "--config", file};
      const Result<CommandLine> set = Parse(withFile);
      // The host alone is the measure: a setting that was passed over must leave exactly these
      // options.
      const Result<CommandLine> alone = Parse({args.front()});
      ASSERT_TRUE(set) << ::testing::PrintToString(withFile) << ": " << Error(set);
      ASSERT_TRUE(alone);
      // Equal options mean that the setting had no effect, which must be so exactly when the host
      // does not take the value. This relies on the value changing the options wherever it is
      // taken.
      EXPECT_EQ(set->options == alone->options, !takes) << ::testing::PrintToString(withFile);
    }
  }
}

TEST_F(CommandLineTest, SettingsFillWhatTheCommandLineLeaves) {
  // The edits start from what the arguments give alone, so a setting that loses to the command
  // line needs none. Quotes keep spaces and the other kind of quote in a value, and a # within a
  // word is part of it: "a#1.keys ; the first" reads as a#1.keys.
  const SettingsCase cases[] = {
      {"frames = 5\nheadless = true\n",
       {},
       [](Options& o) {
         o.host = HostKind::Headless;
         o.frames = 5;
       }},
      {"frames = 5\n", {"--headless", "--frames", "8"}, [](Options& o) { o.frames = 8; }},
      {"scale = 3\nfullscreen = true\nframes = 40\n",
       {"--window", "--scale", "2"},
       [](Options& o) {
         // The command line's 2 beats the file's 3, fullscreen is filled in from the file, and
         // frames is passed over because the window does not take it.
         o.scale = 2;
         o.fullscreen = true;
       }},
      {"scale = 3\nfullscreen = true\nframes = 40\n",
       {"--headless"},
       [](Options& o) { o.frames = 40; }},
      {"fullscreen = false\n", {"--window"}, [](Options&) {}},
      // --loop needs the key script, from either.
      {"loop = true\n", {"--window"}, [](Options&) {}},
      {"loop = true\n", {"--window", "--keys", "k"}, [](Options& o) { o.loop = true; }},
      {"loop = true\nkeys = k\n",
       {"--terminal"},
       [](Options& o) {
         // The file brings both the loop and the keys it needs. With --headless the same file
         // gives only the keys, as the loop is not for that host.
         o.loop = true;
         o.keysFile = "k";
       }},
      {"loop = true\nkeys = k\n", {"--headless"}, [](Options& o) { o.keysFile = "k"; }},
      {"keys = \"my flight.keys\" # mine\n", {}, [](Options& o) { o.keysFile = "my flight.keys"; }},
      {"keys = 'say \"hi\".keys'\n", {}, [](Options& o) { o.keysFile = "say \"hi\".keys"; }},
      {"keys = a#1.keys ; the first\n", {}, [](Options& o) { o.keysFile = "a#1.keys"; }},
      {"keys = one.keys\nkeys = two.keys\n",
       {},
       {},
       "2: --keys: given more than once (first on line 1)"},
      {"cells = sextant\n",
       {},
       [](Options& o) {
         // No host is set here: --cells on the command line chooses the terminal, but the same
         // thing in a settings file does not.
         o.cells = Options::CellChoice::Sextant;
         o.cellsGiven = true;
       }},
      {"look = crt\nmonitor = soft\n",
       {},
       [](Options& o) {
         o.look = Look::Crt;
         o.monitor = Monitor::Soft;
       }},
      {"look = crt\n", {"--look", "sharp"}, [](Options&) {}},
      {"look = scanlines\n", {}, {}, "1: --look: \"scanlines\" is not one of sharp, crt"},
      {"monitor = tv\n", {}, {}, "1: --monitor: \"tv\" is not one of crisp, soft"},
      // A value the run does not use (another host's, one the command line
      // sets too) is checked all the same, then passed over.
      {"scale = 3\nfullscreen = true\n", {"--headless"}, [](Options&) {}},
      {"scale = abc\n",
       {"--headless"},
       {},
       "1: --scale: \"abc\" is not a whole number from 1 to 8"},
      {"fullscreen = maybe\n", {"--headless"}, {}, "1: --fullscreen takes true or false"},
      {"frames = 9\nscale = 0\n",
       {"--window", "--scale", "2"},
       {},
       "2: --scale: \"0\" is not a whole number from 1 to 8"},
      {"scale = abc\n", {"--window"}, {}, "1: --scale: \"abc\" is not a whole number from 1 to 8"},
      {"fullscreen = maybe\n", {}, {}, "1: --fullscreen takes true or false"},
      {"frmaes = 4\n", {}, {}, "1: there is no option --frmaes"},
      {"\nhelp = true\n", {}, {}, "2: --help cannot be set in a configuration file"},
      {"record = r.gif\n",
       {"--headless", "--uncapped"},
       {},
       "1: --record: cannot go with --uncapped (an uncapped run has no timing to record)"},
      {"stats = true\nheadless = true\n", {}, [](Options& o) { o.host = HostKind::Headless; }},
      {"loop = true\nkeys = k\n",
       {"--window", "--trace", "t"},
       {},
       "1: --loop: cannot go with --trace (it holds one run)"},
      {"screenshot = end.jpg\n", {}, {}, "1: --screenshot: \"end.jpg\": the name must end in .png"},
      {"keys =\n", {}, {}, "1: --keys: the value is empty"},
  };
  for (const SettingsCase& c : cases) CheckSettings(c);
}

TEST_F(CommandLineTest, TheDefaultSettingsFileIsReadUnlessAnotherIsNamed) {
  Write("config/orbilux/orbilux.conf", "frames = 5\nheadless = true\n");
  // No arguments at all, so both the host and the frames must come from the default file.
  EXPECT_EQ(Parse({})->options.frames, 5);
  const std::string other = Write("other.conf", "frames = 3\n");
  // The other file sets only frames, so the host is named here. The result is 3 and not 5, so the
  // named file wins over the default one.
  EXPECT_EQ(Parse({"--headless", "--config", other})->options.frames, 3);
  // Refused even though both name the same file.
  EXPECT_EQ(Error(Parse({"--config", other, "--config", other})), "--config: given more than once");
  // A file that was asked for must exist, whereas a missing default file is no error, as the other
  // tests here show by running without one.
  EXPECT_EQ(Error(Parse({"--config", (home_ / "none.conf").string()})),
            "cannot read the configuration " + (home_ / "none.conf").string() +
                ": No such file or directory");
}

TEST_F(CommandLineTest, TheWindowIsRememberedUnlessTheCommandLineSaysOtherwise) {
  const std::string state =
      Write("state/orbilux/window.conf", "width = 800\nheight = 600\nfullscreen = true\n");
  struct Case {
    std::vector<std::string> args;
    // Zero stands for no remembered size.
    int width, height;
    bool fullscreen;
  };
  // --scale and --fullscreen on the command line each drop the remembered size. With --scale the
  // remembered fullscreen still counts; in the last case it is true from the flag in any event.
  const Case cases[] = {
      {{"--remember-window"}, 800, 600, true},
      {{"--remember-window", "--scale", "2"}, 0, 0, true},
      {{"--remember-window", "--fullscreen"}, 0, 0, true},
  };
  for (const Case& c : cases) {
    const Result<CommandLine> parsed = Parse(c.args);
    ASSERT_TRUE(parsed) << parsed.error().message;
    const Options& o = parsed->options;
    // The path is kept in each case, even where the size in the file is not used.
    EXPECT_EQ(o.windowMemoryFile, state);
    EXPECT_EQ(o.windowWidth, c.width) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.windowHeight, c.height) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.fullscreen, c.fullscreen) << ::testing::PrintToString(c.args);
  }
  // A remembered window in the settings file counts too; a scale there does
  // not hide the remembered size.
  const std::string file = Write("my.conf", "remember-window = true\nscale = 2\n");
  const Result<CommandLine> parsed = Parse({"--window", "--config", file});
  ASSERT_TRUE(parsed) << parsed.error().message;
  // The remembered 800 and the file's scale of 2 stand side by side, while --scale 2 on the
  // command line gave a width of 0 above.
  EXPECT_EQ(parsed->options.windowWidth, 800);
  EXPECT_EQ(parsed->options.scale, 2);
}

TEST_F(CommandLineTest, TheWrittenSettingsReadBackAsTheSameRun) {
  // The values are chosen to be hard to write down: a # after a space, blanks at both ends, an
  // apostrophe. Each needs quotes to come back unchanged.
  const std::vector<std::vector<std::string>> runs = {
      {"--headless", "--frames", "7", "--keys", "my flight.keys", "--trace", "t # 1.jsonl"},
      {"--scale", "4", "--fullscreen", "--screenshot-dir", " shots "},
      {"--cells", "ascii", "--keys", "it's one", "--loop", "--refresh", "59.7"},
  };
  // Each run is copied, because --write-config is added to it after the first parse.
  for (std::vector<std::string> args : runs) {
    const Result<CommandLine> first = Parse(args);
    ASSERT_TRUE(first) << first.error().message;
    args.push_back("--write-config");
    const Result<CommandLine> written = Parse(args);
    ASSERT_TRUE(written) << written.error().message;
    ASSERT_EQ(written->action, CommandLine::Action::WriteConfig);
    const std::string file = Write("written.conf", written->settingsText);
    // Only the file is given, so it has to name the host as well. The second run got the window
    // through --scale, and a scale in a settings file chooses no host, so the written text must
    // say it outright.
    const Result<CommandLine> again = Parse({"--config", file});
    ASSERT_TRUE(again) << again.error().message << "\n" << written->settingsText;
    EXPECT_EQ(again->options, first->options) << written->settingsText;
  }
  // A setting is one line and its value takes one kind of quote, so a line break cannot be
  // written.
  EXPECT_EQ(Error(Parse({"--keys", "a\nb", "--write-config"})),
            "--keys: cannot be written as a setting (--write-config): a line break or both "
            "kinds of quote");
  // This value holds both kinds of quote, so neither kind can enclose it.
  EXPECT_EQ(Error(Parse({"--keys", "it's \"a\"", "--write-config"})),
            "--keys: cannot be written as a setting (--write-config): a line break or both "
            "kinds of quote");
}

// Settings from a hostile or careless file: a byte order mark, a comment
// after a value, two hosts, escape bytes (shown escaped, never raw).
TEST_F(CommandLineTest, HostileSettingsAreReadOrRefusedSafely) {
  const SettingsCase cases[] = {
      {"\xEF\xBB\xBF"
       "frames = 5\nheadless = true\n",
       {},
       [](Options& o) {
         o.host = HostKind::Headless;
         o.frames = 5;
       }},
      {"frames = 5\n\xEF\xBB\xBFheadless = true\n",
       {},
       {},
       "2: there is no option --\\xEF\\xBB\\xBFheadless"},
      {"scale = 2 # two\n", {"--window"}, [](Options& o) { o.scale = 2; }},
      {"window = true\nterminal = true\n",
       {},
       {},
       "2: --terminal: cannot go with --window (one host a run)"},
      {"headless = true\nwindow = true\n",
       {},
       {},
       "1: --headless: cannot go with --window (one host a run)"},
      {"window = true\nterminal = true\n", {"--headless"}, [](Options&) {}},
      {"sc\x1b"
       "ale = 2\n",
       {},
       {},
       "1: there is no option --sc\\x1Bale"},
      {"scale = \x1b[2J\n",
       {"--window"},
       {},
       "1: --scale: \"\\x1B[2J\" is not a whole number from 1 to 8"},
      {"[\x1b]0;x\x07]\n", {}, {}, "1: sections are not used: \"[\\x1B]0;x\\x07]\""},
      {"keys = \"a\" \x1b[2J\n", {}, {}, "1: more after the value's closing quote: \"\\x1B[2J\""},
  };
  for (const SettingsCase& c : cases) CheckSettings(c);
  // Here the escape bytes are in the file's own name, which the message must show escaped as well.
  const std::string named = Write("bad\x1b]0;x\x07.conf", "frmaes = 1\n");
  EXPECT_EQ(Error(Parse({"--config", named})),
            (home_ / "bad\\x1B]0;x\\x07.conf").string() + ":1: there is no option --frmaes");
}

// A settings file that is no regular file, or is too large, is refused at
// once: nothing waits on a pipe or reads a device without end. The null
// device is no settings at all.
TEST_F(CommandLineTest, ASettingsFileMustBeASmallRegularFile) {
  const std::string folder = (home_ / "folder").string();
  fs::create_directories(folder);
  const std::string pipe = (home_ / "pipe").string();
  // Nothing ever writes to this pipe, so a parser that opened it for reading in the usual way
  // would hang here and not merely fail.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Exactly 1 MiB, 1,048,576 bytes, in a single comment line, so that only the size can matter. It
  // is still accepted, and the one line break added for over.conf goes past the limit.
  const std::string comments(size_t{1} << 20, '#');
  const std::string full = Write("full.conf", comments);
  const std::string over = Write("over.conf", comments + "\n");
  struct Case {
    std::string path;
    std::string why;  // empty: read
  };
  const Case cases[] = {
      {folder, "it is a directory"},
      {pipe, "it is a named pipe"},
      {"/dev/zero", "it is a device"},
      {"/dev/null", ""},
      {full, ""},
      {over, "it is larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    const std::string said = Error(Parse({"--config", c.path}));
    // For a file that cannot be read, the message has no line number, only the path and the
    // reason.
    EXPECT_EQ(said, c.why.empty() ? "(accepted)"
                                  : "cannot read the configuration " + c.path + ": " + c.why);
  }
  // The default file too, which may be missing but not be a folder.
  fs::create_directories(home_ / "config/orbilux/orbilux.conf");
  // No --config is given, so the path in the message is the one the parser worked out itself.
  EXPECT_EQ(Error(Parse({})), "cannot read the configuration " +
                                  (home_ / "config/orbilux/orbilux.conf").string() +
                                  ": it is a directory");
}

TEST_F(CommandLineTest, ARelativeBaseDirectoryIsIgnored) {
  Write(".config/orbilux/orbilux.conf", "frames = 5\nheadless = true\n");
  Write(".local/state/orbilux/window.conf", "width = 800\nheight = 600\n");
  // Replaces the absolute paths from SetUp with relative ones. The parser must then fall back on
  // .config and .local/state under HOME, which is where the two files above lie.
  setenv("XDG_CONFIG_HOME", "config", 1);
  setenv("XDG_STATE_HOME", "state", 1);
  EXPECT_EQ(Parse({})->options.frames, 5);
  // The settings file asks for headless here as well, but --remember-window chooses the window, so
  // that setting is passed over.
  EXPECT_EQ(Parse({"--remember-window"})->options.windowWidth, 800);
}

// A remembered window that cannot be read is left out, with a warning.
TEST_F(CommandLineTest, AnUnreadableRememberedWindowIsLeftOut) {
  const fs::path state = home_ / "state/orbilux/window.conf";
  struct Case {
    // Puts something at the path of the window file: a file, a folder, a pipe or a link.
    std::function<void()> make;
    int width;
    std::string warning;  // after "cannot read FILE: "; empty: none
  };
  // The first and the fifth case give no warning: a byte order mark is skipped, and the null
  // device reads as an empty file. The last file is 64 * 1024 + 1 = 65,537 bytes, one more than
  // the limit.
  const Case cases[] = {
      {[&] { Write(state, "\xEF\xBB\xBFwidth = 800\nheight = 600\n"); }, 800, ""},
      {[&] { fs::create_directories(state); }, 0, "it is a directory"},
      {[&] { ASSERT_EQ(mkfifo(state.c_str(), 0600), 0); }, 0, "it is a named pipe"},
      {[&] { fs::create_symlink("/dev/zero", state); }, 0, "it is a device"},
      {[&] { fs::create_symlink("/dev/null", state); }, 0, ""},
      {[&] { Write(state, std::string(65537, '#')); }, 0, "it is larger than 64 KiB"},
  };
  for (const Case& c : cases) {
    // Clears whatever the case before has made. A symbolic link is removed itself, and the device
    // it points to is not touched.
    fs::remove_all(state);
    // The folder must be there first, since neither mkfifo nor create_symlink creates the folders
    // above its path.
    fs::create_directories(state.parent_path());
    // An ASSERT that fails inside make leaves only that function; the checks below still run.
    c.make();
    const Result<CommandLine> parsed = Parse({"--remember-window"});
    // The parse succeeds in each case, unlike one with a bad settings file: a lost window size is
    // no reason to refuse the run.
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed->options.windowWidth, c.width) << c.warning;
    const std::vector<std::string> want = c.warning.empty()
                                              ? std::vector<std::string>{}
                                              : std::vector<std::string>{
                                                    "the remembered window is left out: "
                                                    "cannot read " +
                                                    state.string() + ": " + c.warning};
    // The whole list is compared, so a case without a warning text must give no warning at all,
    // and the others exactly one.
    EXPECT_EQ(parsed->warnings, want);
  }
}

}  // namespace
}  // namespace orbilux
