/*
 * Turns the program's arguments into a CommandLine, filling gaps from a settings file, and builds
 * the help text. Words are first screened for attached values, then parsed by CLI11; help, version
 * and link requests end there. Otherwise the settings file is merged, values are checked one by
 * one, the remembered window state is added, and last the options are checked against each other.
 * A problem comes back as a one-line message and an empty string means success, so each step can
 * stop the rest. One table of help rows feeds both the help screen and the descriptions attached
 * to the CLI11 options.
 */
#include "command_line.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "common/printable_text.h"
#include "config/config_file.h"
#include "config/window_memory.h"
#include "platform/replay/key_script.h"
#include "platform/replay/output_file.h"

namespace orbilux {

namespace {

// A whole decimal number from `low` to `high`: digits only, no sign, no base.
std::optional<int64_t> WholeNumber(std::string_view text, int64_t low, int64_t high) {
  // Empty text has to be refused here: the digit loop would pass it and value would stay 0, which
  // --frames accepts.
  if (text.empty() || text.size() > 19) return std::nullopt;
  // from_chars takes a leading minus and stops quietly at the first character it cannot use, so
  // "12x" would read as 12. Checking every character first refuses both.
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// A decimal rate: digits with at most one point, no sign or exponent.
std::optional<double> DecimalRate(const std::string& text, double low, double high) {
  int digits = 0, points = 0;
  // strtod alone would also take "1e3", "0x10", "inf" and leading blanks; this loop lets only
  // digits and points reach it. "59.7" counts 3 digits and 1 point and goes on, while "." has no
  // digit and "1.2.3" has two points, so both are refused.
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || points > 1) return std::nullopt;
  const double value = std::strtod(text.c_str(), nullptr);
  // A run of digits too long for a double comes back as infinity and fails the upper bound here.
  if (!(value >= low && value <= high)) return std::nullopt;
  return value;
}

// CheckValues accepts exactly these names for --cells. Its error message and the help row spell
// the list out again, so a new kind has to be added in all three places.
constexpr std::array<std::string_view, 5> kCellKinds = {"braille", "sextant", "halfblock", "ascii",
                                                        "pixels"};

// The option CLI11 names at the start of its message ("--scale: 1 required").
std::string NamedOption(std::string_view message) {
  // Stops at the first colon or space, whichever comes first, so "--scale: 1 required" gives
  // "--scale". FromFile relies on this for the messages of CheckValues and CheckCombinations,
  // which is why those start with the option's name.
  const size_t end = message.find_first_of(": ");
  const std::string_view name = message.substr(0, end);
  return name.starts_with("-") ? std::string(name) : std::string();
}

// Holds the state of one parse. Parse registers the options on app_ itself, so an object serves
// for one call only; a second would register the same names again. Some flags are bound straight
// to fields of the caller's Options, which must outlive the parse.
class Parser {
 public:
  std::string Parse(int argc, const char* const* argv, CommandLine& line);

 private:
  CLI::Option* Flag(const char* names, bool& value) {
    // Without disable_flag_override CLI11 would accept "--loop=false". The flag is also listed in
    // flags_, which the attached value check and the --link check walk through.
    CLI::Option* option = app_.add_flag(names, value)->disable_flag_override();
    flags_.push_back(option);
    return option;
  }
  std::string CheckAttachedValues(int argc, const char* const* argv) const;
  CLI::Option* Value(const char* name) {
    // take_all keeps the values of a repeated option instead of dropping some, so that CheckValues
    // can see a count above 1 and refuse the repeat in its own words.
    CLI::Option* option = app_.add_option(name)->take_all()->expected(1);
    values_.push_back(option);
    return option;
  }
  static std::string Text(const CLI::Option* option) {
    // Gives an empty string for an option that was not given. CheckValues refuses options given
    // with an empty value, so after it an empty string can only mean "not given".
    return option->count() > 0 ? option->results().back() : std::string();
  }
  std::string CheckValues(Options& options) const;
  std::string CheckCombinations(const Options& options) const;
  // Whether a setting of the file is for the run the command line asks for.
  bool Applies(const CLI::Option& option) const;
  // The options only the window takes.
  std::array<const CLI::Option*, 6> WindowOnly() const {
    // Shared by Applies and CheckCombinations, so the two agree: with --terminal, a window option
    // is skipped when the settings file sets it and refused when the command line does.
    return {scale_, integerScaling_, fullscreen_, screenshotDir_, pauseUnfocused_, rememberWindow_};
  }
  // "FILE:LINE: why" where the option named in `why` was set by the file.
  std::string FromFile(std::string why) const;
  void Describe();

  CLI::App app_;
  // The options belong to app_; these and the named pointers below only refer to them and are good
  // for as long as app_ lives.
  std::vector<CLI::Option*> flags_, values_;
  bool help_ = false, version_ = false, headless_ = false, window_ = false, terminal_ = false;
  CLI::Option *headlessFlag_ = nullptr, *windowFlag_ = nullptr, *terminalFlag_ = nullptr;
  CLI::Option *refresh_ = nullptr, *keys_ = nullptr, *frames_ = nullptr, *trace_ = nullptr;
  CLI::Option *screenshot_ = nullptr, *record_ = nullptr, *scale_ = nullptr, *cells_ = nullptr;
  CLI::Option *integerScaling_ = nullptr, *squarePixels_ = nullptr, *fullscreen_ = nullptr;
  CLI::Option *stats_ = nullptr, *uncapped_ = nullptr;
  // Keeping and sharing a flight; the settings file.
  bool writeConfig_ = false;
  CLI::Option *recordKeys_ = nullptr, *loop_ = nullptr, *screenshotDir_ = nullptr;
  CLI::Option *pauseUnfocused_ = nullptr, *rememberWindow_ = nullptr, *config_ = nullptr;
  // LoadConfigFile is handed this and applied_, and FromFile reads both to say where a bad setting
  // stands.
  std::string configName_;
  std::vector<AppliedSetting> applied_;
  CLI::Option* link_ = nullptr;
};

std::string Parser::Parse(int argc, const char* const* argv, CommandLine& line) {
  Options& options = line.options;
  // Called without a name this removes CLI11's built-in help flag, which would end the parse with
  // an exception. It also frees -h and --help for the plain flag below.
  app_.set_help_flag();
  // Unknown words are collected in remaining() rather than thrown, so the messages about them can
  // be worded below.
  app_.allow_extras();
  // Options marked configurable(false) ask for a single action or name the settings file itself,
  // so they have no place inside such a file.
  Flag("-h,--help", help_)->configurable(false);
  Flag("--version", version_)->configurable(false);
  headlessFlag_ = Flag("--headless", headless_);
  windowFlag_ = Flag("--window", window_);
  terminalFlag_ = Flag("--terminal", terminal_);
  uncapped_ = Flag("--uncapped", options.uncapped);
  integerScaling_ = Flag("--integer-scaling", options.integerScaling);
  squarePixels_ = Flag("--square-pixels", options.squarePixels);
  fullscreen_ = Flag("--fullscreen", options.fullscreen);
  stats_ = Flag("--stats", options.stats);
  Flag("--verbose", options.verbose);
  refresh_ = Value("--refresh");
  keys_ = Value("--keys");
  frames_ = Value("--frames");
  trace_ = Value("--trace");
  screenshot_ = Value("--screenshot");
  record_ = Value("--record");
  scale_ = Value("--scale");
  cells_ = Value("--cells");
  recordKeys_ = Value("--record-keys");
  loop_ = Flag("--loop", options.loop);
  screenshotDir_ = Value("--screenshot-dir");
  pauseUnfocused_ = Flag("--pause-unfocused", options.pauseUnfocused);
  rememberWindow_ = Flag("--remember-window", options.rememberWindow);
  config_ = Value("--config")->configurable(false);
  Flag("--write-config", writeConfig_)->configurable(false);
  link_ = Value("--link")->configurable(false);
  // Looks the options up by name, so it has to come after the last one is registered.
  Describe();

  if (std::string why = CheckAttachedValues(argc, argv); !why.empty()) return why;
  try {
    app_.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Only a missing value or a value given to a flag get this far.
    const std::string message = error.what();
    const std::string option = NamedOption(message);
    if (option.empty()) return Printable(message, 200);
    // A flag given a value is told from a missing value only by these words in CLI11's message;
    // with other wording it would be reported as needing a value.
    if (message.find("flag override") != std::string::npos) return option + ": takes no value";
    return option + ": needs a value";
  }
  // After "--" every word is an argument, none an option.
  std::vector<std::string> extra = app_.remaining();
  // CLI11 leaves the "--" itself among the remaining words. It comes first only if no stray word
  // stood before it: "foo -- -x" complains about foo, while a lone "--" is dropped and the run
  // goes on.
  const bool afterDashes = !extra.empty() && extra.front() == "--";
  if (afterDashes) extra.erase(extra.begin());
  if (!extra.empty()) {
    const std::string& first = extra.front();
    // A single "-" counts as an argument, not as an option. For a mistyped "--scal=2" the message
    // quotes just "--scal".
    if (!afterDashes && first.size() > 1 && first.front() == '-') {
      return "unrecognized option " + Quoted(first.substr(0, first.find('='))) +
             " (--help lists them)";
    }
    return "unexpected argument " + Quoted(first) + " (options start with --)";
  }
  // Help, version and link return before the settings file is read, so a faulty file cannot keep
  // them from working. Help wins over version when both are given.
  if (help_) {
    line.action = CommandLine::Action::Help;
    return {};
  }
  if (version_) {
    line.action = CommandLine::Action::Version;
    return {};
  }
  if (link_->count() > 0) {
    // Both lists hold whatever was registered through Value and Flag, so an option added later is
    // refused beside --link without a change here.
    for (const CLI::Option* option : values_) {
      if (option != link_ && option->count() > 0) {
        return "--link: cannot go with " + option->get_name() + " (it only prints a link)";
      }
    }
    for (const CLI::Option* option : flags_) {
      if (option->count() > 0) {
        return "--link: cannot go with " + option->get_name() + " (it only prints a link)";
      }
    }
    line.action = CommandLine::Action::PrintLink;
    line.linkSource = Text(link_);
    return {};
  }
  // The settings file fills in what the command line left; the window's
  // remembered state yields to the command line only.
  const bool scaleGiven = scale_->count() > 0;
  // Both counts are taken before the settings file is merged, since afterwards count() could no
  // longer tell the two sources apart. A scale in the file therefore leaves the remembered size in
  // force, while --scale on the command line sets it aside.
  const bool fullscreenGiven = fullscreen_->count() > 0;
  // CheckValues looks for repeats too, but runs after the file is loaded, and Text would by then
  // have picked the last of the names.
  if (config_->count() > 1) return "--config: given more than once";
  if (std::string why = LoadConfigFile(
          app_, Text(config_), [this](const CLI::Option& option) { return Applies(option); },
          applied_, configName_);
      !why.empty()) {
    return why;
  }
  // Runs after the merge so that values from the file pass the same checks as those typed by the
  // user.
  if (std::string why = CheckValues(options); !why.empty()) return FromFile(why);
  if (options.rememberWindow) {
    options.windowMemoryFile = WindowMemoryPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    const WindowMemory memory = ReadWindowMemory(options.windowMemoryFile);
    // The remembered size yields to --scale or --fullscreen, the remembered fullscreen state only
    // to --fullscreen. With --scale 2 the size is ignored, yet a window left in fullscreen still
    // opens that way.
    if (!scaleGiven && !fullscreenGiven) {
      options.windowWidth = memory.width;
      options.windowHeight = memory.height;
    }
    // When the state is known it also replaces a fullscreen setting from the file. When it is not
    // known, the option keeps what it had.
    if (!fullscreenGiven && memory.fullscreenKnown) options.fullscreen = memory.fullscreen;
  }
  // With two host flags the later assignment would win here, but CheckCombinations refuses that
  // case right after. With none, the host keeps its default.
  if (headless_) options.host = Options::HostKind::Headless;
  if (window_) options.host = Options::HostKind::Window;
  if (terminal_) options.host = Options::HostKind::Terminal;
  if (std::string why = CheckCombinations(options); !why.empty()) return FromFile(why);
  // Comes last so that the settings printed have passed both checks.
  if (writeConfig_) {
    line.action = CommandLine::Action::WriteConfig;
    line.settingsText = WriteConfigText(app_);
  }
  return {};
}

// Settings that do not fit the run are left out quietly, where the same option on the command line
// is an error. One settings file can so serve windowed, terminal and headless runs.
bool Parser::Applies(const CLI::Option& option) const {
  const CLI::Option* const given = &option;
  const bool hostGiven = headless_ || window_ || terminal_;
  // A host on the command line shuts out all three host settings of the file; "window" in the file
  // beside --terminal would otherwise count as two hosts and be refused.
  if (given == headlessFlag_ || given == windowFlag_ || given == terminalFlag_) return !hostGiven;
  if (given == frames_) return headless_;
  const auto windowOnly = WindowOnly();
  if (std::find(windowOnly.begin(), windowOnly.end(), given) != windowOnly.end()) {
    // With no host named the setting is let through, as a window may still be chosen; the --cells
    // test below does the same for the terminal.
    return !headless_ && !terminal_;
  }
  if (given == cells_) return !headless_ && !window_;
  if (given == stats_) return !headless_;
  if (given == loop_) return !headless_ && keys_->count() > 0;
  return true;
}

std::string Parser::FromFile(std::string why) const {
  const std::string named = NamedOption(why);
  // Only the option at the start of the message is looked up. For "--record: cannot go with
  // --uncapped" the file's line is added if the file set record, but not if it set only uncapped.
  for (const AppliedSetting& setting : applied_) {
    if (setting.option->get_name() == named) {
      return configName_ + ":" + std::to_string(setting.line) + ": " + why;
    }
  }
  return why;
}

// "--flag=x" and "--option=" are refused here: CLI11 would take the word after
// an empty "--option=" as its value.
std::string Parser::CheckAttachedValues(int argc, const char* const* argv) const {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    const size_t equals = argument.find('=');
    // Only long options with an equals sign matter here. "--loop=1" and "--scale=" are refused,
    // while "--scale=2" passes on to CLI11.
    if (!argument.starts_with("--") || equals == std::string_view::npos) continue;
    const std::string name(argument.substr(0, equals));
    for (const CLI::Option* flag : flags_) {
      // check_lname compares names without their dashes, hence the substr(2).
      if (flag->check_lname(name.substr(2))) return name + ": takes no value";
    }
    for (const CLI::Option* value : values_) {
      if (value->check_lname(name.substr(2)) && equals + 1 == argument.size()) {
        return name + ": the value is empty";
      }
    }
  }
  return {};
}

std::string Parser::CheckValues(Options& options) const {
  // Has to come before the reads below: Text returns just the last value, so a repeat would go
  // unnoticed there.
  for (const CLI::Option* option : values_) {
    if (option->count() > 1) return option->get_name() + ": given more than once";
    if (option->count() == 1 && Text(option).empty()) {
      return option->get_name() + ": the value is empty";
    }
  }
  if (refresh_->count() > 0) {
    const std::string text = Text(refresh_);
    if (text == "host") {
      // refreshHz is left at its default in this case; the flag alone says that the display sets
      // the rate.
      options.refreshFollowsDisplay = true;
    } else if (const std::optional<double> hz = DecimalRate(text, 1.0, 1000.0)) {
      options.refreshHz = *hz;
    } else {
      return "--refresh: " + Quoted(text) + " is not \"host\" or a rate from 1 to 1000 (hertz)";
    }
  }
  if (frames_->count() > 0) {
    const std::string text = Text(frames_);
    options.frames = WholeNumber(text, 0, kLastFrame);
    if (!options.frames) {
      return "--frames: " + Quoted(text) + " is not a whole number from 0 to " +
             std::to_string(kLastFrame);
    }
  }
  if (scale_->count() > 0) {
    const std::string text = Text(scale_);
    const std::optional<int64_t> scale = WholeNumber(text, 1, 8);
    if (!scale) return "--scale: " + Quoted(text) + " is not a whole number from 1 to 8";
    options.scale = static_cast<int>(*scale);
  }
  if (cells_->count() > 0) {
    options.cells = Text(cells_);
    bool known = false;
    for (std::string_view kind : kCellKinds) known = known || kind == options.cells;
    if (!known) {
      return "--cells: " + Quoted(options.cells) +
             " is not one of braille, sextant, halfblock, ascii, pixels";
    }
  }
  options.keysFile = Text(keys_);
  options.traceFile = Text(trace_);
  options.screenshotFile = Text(screenshot_);
  options.recordFile = Text(record_);
  options.recordKeysFile = Text(recordKeys_);
  options.screenshotDir = Text(screenshotDir_);
  // A picture's file says what it holds; standard output and devices are
  // not named for it.
  const auto misnamed = [](const std::string& name, std::string_view ending) {
    // An empty name means no such file was asked for.
    if (name.empty() || NamesStandardOutput(name)) return false;
    struct stat status {};
    // A path that exists and is not a regular file, such as /dev/null, may have any name. If stat
    // fails, as for a file still to be created, the ending is checked.
    if (stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return false;
    // The size test refuses a name that is nothing but the ending, such as ".png". Case counts, so
    // "a.PNG" is refused as well.
    return !(name.size() > ending.size() && name.ends_with(ending));
  };
  if (misnamed(options.screenshotFile, ".png")) {
    return "--screenshot: " + Quoted(options.screenshotFile) + ": the name must end in .png";
  }
  if (misnamed(options.recordFile, ".gif")) {
    return "--record: " + Quoted(options.recordFile) + ": the name must end in .gif";
  }
  return {};
}

std::string Parser::CheckCombinations(const Options& options) const {
  const std::array<const CLI::Option*, 3> hosts = {windowFlag_, terminalFlag_, headlessFlag_};
  const CLI::Option* host = nullptr;
  // The order of this array, not of the command line, decides the wording: --headless with
  // --window is always reported as "--headless: cannot go with --window".
  for (const CLI::Option* candidate : hosts) {
    if (candidate->count() == 0) continue;
    if (host != nullptr) {
      return candidate->get_name() + ": cannot go with " + host->get_name() + " (one host a run)";
    }
    host = candidate;
  }
  // Stays empty when no host is named; the messages that use it are reached only with a host flag
  // set.
  const std::string hostName = host != nullptr ? host->get_name() : std::string();
  if (frames_->count() > 0 && !headless_) return "--frames: needs --headless";
  if (options.keysFile == "-" && !headless_) {
    return "--keys: - (standard input) needs --headless; name a file";
  }
  if (loop_->count() > 0) {
    if (keys_->count() == 0) return "--loop: needs --keys";
    if (headless_) return "--loop: not with --headless (the run would never end)";
    for (const CLI::Option* option : {recordKeys_, trace_}) {
      if (option->count() > 0) {
        return "--loop: cannot go with " + option->get_name() + " (it holds one run)";
      }
    }
  }
  // Without a named host these options are accepted, since the choice of host is still open at
  // this point.
  for (const CLI::Option* option : WindowOnly()) {
    if (option->count() > 0 && (headless_ || terminal_)) {
      return option->get_name() + ": only for the window, not with " + hostName;
    }
  }
  if (cells_->count() > 0 && (headless_ || window_)) {
    return "--cells: only for the terminal, not with " + hostName;
  }
  if (stats_->count() > 0 && headless_) {
    return "--stats: not with --headless (a headless run's clock is virtual)";
  }
  if (options.refreshFollowsDisplay && (headless_ || terminal_)) {
    return "--refresh: \"host\" needs a window; give a rate in hertz";
  }
  // Without waiting for the retrace the virtual clock stands still: every
  // image would fall in the same hundredth of a second.
  if (uncapped_->count() > 0 && record_->count() > 0) {
    return "--record: cannot go with --uncapped (an uncapped run has no timing to record)";
  }
  return {};
}

// The first word of `option` must match the registered long name, because Describe finds the CLI11
// option by it.
struct HelpRow {
  std::string_view option;  // empty: a heading, `text` is its line
  std::string_view text;
};

constexpr std::string_view kHelpIntro =
    "Usage: orbilux [OPTION]...\n"
    "Orbilux v.1b, a real-time wireframe flight demo for the EGA/VGA PC, in a window,\n"
    "in a terminal or headless. Options without a value are off unless given.\n";

// Rows appear in the help in this order, and a text may have any length because AppendWrapped
// breaks it. Ranges quoted here are plain words; the limits are enforced in CheckValues, so a
// changed limit must be changed in both.
constexpr HelpRow kHelpRows[] = {
    {"", "Where it runs [default: a window if there is a display, else the terminal]:"},
    {"--window", "a window (SDL2)"},
    {"--terminal", "this terminal"},
    {"--headless", "no window, no terminal: a key script and a virtual clock"},
    {"", "Timing:"},
    {"--refresh HZ|host",
     "retraces per second, 1 to 1000, or \"host\": the display's own (window) "
     "[default: 70, as VGA; 59.7 is EGA]"},
    {"--uncapped", "never wait for the retrace (benchmarks)"},
    {"", "Headless runs:"},
    {"--frames N",
     "end after frame N, 0 (right after start-up) to 1000000000 [default: when the keys quit]"},
    {"", "Flights and pictures, on every host:"},
    {"--keys FILE",
     "the key script (FRAME KEY lines) or a web page link (#keys=); - for standard "
     "input [default: none; headless, the start prompt gets a space]"},
    {"--loop",
     "window, terminal: start the --keys replay again from the title screen when "
     "it quits"},
    {"--record-keys FILE", "the keys the demo read, at their frames, as a key script"},
    {"--trace FILE", "a JSON line for every frame; - for standard output [default: none]"},
    {"--screenshot FILE.png", "a PNG of what the screen shows at the end [default: none]"},
    {"--record FILE.gif", "an animated GIF of the run, at the real pace [default: none]"},
    {"--square-pixels", "show and save the pixels square (640x350) instead of at 4:3 (640x480)"},
    {"", "Window:"},
    {"--scale N", "window size, N (1 to 8) x 640x480 [default: what fits the display]"},
    {"--integer-scaling", "scale the picture by whole multiples only"},
    {"--fullscreen", "start in desktop fullscreen (Alt+Enter and F11 toggle)"},
    {"--screenshot-dir DIR",
     "where F12 and Shift+F12 save [default: $XDG_PICTURES_DIR/orbilux, else "
     "~/Pictures/orbilux]"},
    {"--pause-unfocused", "pause while the window has no focus"},
    {"--remember-window", "open at the size and fullscreen state the window was left in"},
    {"", "Terminal:"},
    {"--cells KIND",
     "how the picture is drawn: braille, sextant, halfblock, ascii or pixels "
     "[default: braille; ascii where the locale is not UTF-8, on the Linux console "
     "and on a VT100]"},
    {"", "Window and terminal:"},
    {"--stats", "at exit, timing figures on standard error"},
    {"", "Settings:"},
    {"--config FILE",
     "read the settings (name = value lines) from FILE; the command line wins [default: "
     "$XDG_CONFIG_HOME/orbilux/orbilux.conf, else ~/.config/orbilux/orbilux.conf]"},
    {"--write-config", "print the settings in effect as a settings file and exit"},
    {"", "Other:"},
    {"--verbose",
     "let the libraries' own messages (SDL, OpenGL, Wayland) through to standard error"},
    {"--link FILE",
     "print the #keys= part of a web page address that flies the key script "
     "FILE (- for standard input), and exit"},
    {"-h, --help", "show this help and exit"},
    {"--version", "show the version and exit"},
};

// Printed as it stands, without wrapping, so its lines have to be kept short by hand.
constexpr std::string_view kHelpKeys =
    "Keys while flying:\n"
    "  arrows    turn: pitch up and down, yaw left and right; each press adds\n"
    "  F  B      faster, slower along the nose\n"
    "  S  C  V   stop the craft; stop its turning; reset attitude, turning, speed\n"
    "  A         the view follows the craft, or drifts again\n"
    "  8 2 4 6   drift the view up, down, left, right; 5 stops the drift\n"
    "  +  -      drift the view forward, back\n"
    "  Q         quit\n"
    "  F12       window: a screenshot; Shift+F12 starts and stops a recording\n"
    "  F11       window: fullscreen; Pause halts until the next key\n"
    "\n"
    "Examples:\n"
    "  orbilux --terminal --cells halfblock\n"
    "  orbilux --headless --keys fly.keys --frames 700 --record fly.gif\n";

constexpr size_t kHelpWidth = 80;
// Leaves 80 - 22 = 58 characters for each line of a description.
constexpr size_t kHelpIndent = 22;

// `text` wrapped at word boundaries to kHelpWidth, every line after the first
// indented to the description column.
void AppendWrapped(std::string& out, std::string_view text, size_t column) {
  // Column must be below kHelpWidth: at 80 there would be no room, nothing would be cut off and
  // the loop would not end. Empty text adds nothing, not even a line break.
  while (!text.empty()) {
    size_t room = kHelpWidth - column;
    size_t cut = text.size();
    if (cut > room) {
      // The search includes position room itself, so with 58 columns a space at index 58 still
      // allows a full line of 58 characters. A word with no usable space before that point is cut
      // at the edge.
      cut = text.rfind(' ', room);
      if (cut == std::string_view::npos || cut == 0) cut = room;
    }
    out += text.substr(0, cut);
    out += '\n';
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Indents only when more text follows, so the output does not end in stray blanks.
    if (!text.empty()) out.append(kHelpIndent, ' ');
    column = kHelpIndent;
  }
}

// The settings file's comments are the help's descriptions.
void Parser::Describe() {
  for (const HelpRow& row : kHelpRows) {
    // Skips the headings, whose option is empty, and the "-h, --help" row, which starts with a
    // single dash.
    if (!row.option.starts_with("--")) continue;
    const std::string name(row.option.substr(0, row.option.find(' ')));
    // A row whose name is not registered is passed over without a word.
    if (CLI::Option* option = app_.get_option_no_throw(name))
      option->description(std::string(row.text));
  }
}

}  // namespace

// Uses a fresh Parser for each call. When a message is returned, `line` may already be partly
// filled, since flags are written to it while parsing.
std::string ParseCommandLine(int argc, const char* const* argv, CommandLine& line) {
  Parser parser;
  return parser.Parse(argc, argv, line);
}

std::string HelpText() {
  std::string help(kHelpIntro);
  for (const HelpRow& row : kHelpRows) {
    if (row.option.empty()) {
      help += '\n';
      help += row.text;
      help += '\n';
      continue;
    }
    std::string start = "  " + std::string(row.option);
    // An option needs at least one blank before the description column. "--record-keys FILE" takes
    // 20 columns with its indent and shares the line; "--screenshot FILE.png" takes 23 and gets a
    // line of its own.
    if (start.size() + 1 > kHelpIndent) {
      help += start + '\n';
      start.clear();
    }
    // Pads a short option, or the line just cleared, to the column at which AppendWrapped is told
    // the text begins.
    start.resize(kHelpIndent, ' ');
    help += start;
    AppendWrapped(help, row.text, kHelpIndent);
  }
  help += '\n';
  help += kHelpKeys;
  return help;
}

}  // namespace orbilux
