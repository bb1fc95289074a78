// The table of options: one row per option says its name, the value it
// takes and its bounds, the hosts it is for, what it needs or cannot go
// with, its --help text, whether the settings file may set it, and the
// member of Options it fills. The command line, --help, the settings file,
// --write-config and the web page's address all read it; adding an option is
// a row here and its member in options.h (and its entry in the manual page).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/fixed_text.h"
#include "keys/key_script.h"
#include "os/os.h"
#include "picture/picture_fit.h"
#include "run/host_rows.h"
#include "run/options.h"

namespace orbilux {

// Names the host of its row of kHostTable.
struct HostFlag {
  HostId host;
};

// The headings --help groups the options under, in their order.
enum class OptionGroup {
  Host,
  Timing,
  Headless,
  Flights,
  Window,
  Terminal,
  WindowAndTerminal,
  Settings,
  Other
};

// --refresh: `word` (the display's own rate) or a rate within the bounds.
struct RateOrWord {
  std::optional<double> Options::*rate;
  bool Options::*followsDisplay;
  std::string_view word;
};

// --cells: one of kCellNames.
struct CellsChoice {
  Options::CellChoice Options::*cells;
  bool Options::*given;
};
// The names --cells takes, the first its default: --help, the settings
// file, the value's check and the terminal's figures read them here.
inline constexpr std::array<std::pair<std::string_view, Options::CellChoice>, 5> kCellNames = {{
    {"braille", Options::CellChoice::Braille},
    {"sextant", Options::CellChoice::Sextant},
    {"halfblock", Options::CellChoice::HalfBlock},
    {"ascii", Options::CellChoice::Ascii},
    {"pixels", Options::CellChoice::Pixels},
}};

// --cells' help, made from the names: "how the picture is drawn: braille,
// ..., ascii or pixels [default: braille]".
inline constexpr FixedText<128> kCellsHelp = [] {
  FixedText<128> text("how the picture is drawn: ");
  for (size_t i = 0; i < kCellNames.size(); ++i) {
    if (i > 0) text.Append(i + 1 == kCellNames.size() ? " or " : ", ");
    text.Append(kCellNames[i].first);
  }
  text.Append(" [default: ");
  text.Append(kCellNames.front().first);
  text.Append("]");
  return text;
}();

// What an option fills. The kind of member says what it takes: a host flag
// names the host, a bool is a flag, a string a name taken as it is, an int or
// int64_t a whole number within the bounds. std::monostate: the command
// line's own (help, version, the settings file, --link).
using OptionTarget =
    std::variant<std::monostate, HostFlag, bool Options::*, std::string Options::*, int Options::*,
                 std::optional<int64_t> Options::*, RateOrWord, CellsChoice>;

// A default that is one of the user's folders, or a file in it, which --help
// names as the system writes it (os::UserFileText).
struct UserDefault {
  bool given = false;
  os::UserFolderKind folder = os::UserFolderKind::Settings;
  std::string_view file{};  // empty: the folder itself
};

// One value of an option that only some hosts take.
struct ValueRule {
  std::string_view value{};  // empty: none
  HostOffer offer{};         // what a host needs to take it
  std::string_view why{};    // the message after "--NAME: "
};

struct OptionRow {
  std::string_view name{};       // the long name without "--", and the setting's name
  char shortName = '\0';         // '\0': none
  std::string_view valueName{};  // in --help; empty: the option takes no value
  OptionGroup group = OptionGroup::Other;
  std::string_view help{};
  OptionTarget target{};
  // What a host needs to take it (the hosts' rows say who offers it);
  // none: every host takes it.
  std::optional<HostOffer> offer{};
  int64_t low = 0, high = 0;  // a whole number's or a rate's bounds
  std::string_view ending{};  // what a file's name must end in
  std::string_view needs{};   // another option it needs
  // Options it cannot go with, and why (each an earlier row or a later one).
  std::array<std::string_view, 2> excludes{};
  std::string_view excludesWhy{};
  ValueRule valueRule{};
  bool inSettings = true;  // the settings file may set it
  UserDefault userDefault{};
};

// The options other than the host flags, in the order --help shows them,
// which is also the order the settings file is applied in: the key script
// before --loop.
inline constexpr std::array kOtherOptions = std::to_array<OptionRow>({
    {.name = "refresh",
     .valueName = "HZ|host",
     .group = OptionGroup::Timing,
     .help = "retraces per second, 1 to 1000, or \"host\": the display's own (window) "
             "[default: 70, as VGA; 59.7 is EGA]",
     .target = RateOrWord{&Options::refreshHz, &Options::refreshFollowsDisplay, "host"},
     .low = 1,
     .high = 1000,
     .valueRule = {"host", HostOffer::DisplayRate,
                   "\"host\" needs a window; give a rate in hertz"}},
    {.name = "uncapped",
     .group = OptionGroup::Timing,
     .help = "never wait for the retrace (benchmarks)",
     .target = &Options::uncapped},
    {.name = "frames",
     .valueName = "N",
     .group = OptionGroup::Headless,
     .help = "end after frame N, 0 (right after start-up) to 1000000000 [default: when the keys "
             "quit]",
     .target = &Options::frames,
     .offer = HostOffer::FrameLimit,
     .low = 0,
     .high = kLastFrame},
    {.name = "keys",
     .valueName = "FILE",
     .group = OptionGroup::Flights,
     .help = "the key script (FRAME KEY lines) or a web page link (#keys=); - for standard "
             "input [default: none; headless, the start prompt gets a space]",
     .target = &Options::keysFile,
     .valueRule = {"-", HostOffer::KeysFromStdin,
                   "- (standard input) needs --headless; name a file"}},
    {.name = "loop",
     .group = OptionGroup::Flights,
     .help = "start the --keys replay again from the title screen when it quits (not "
             "headless)",
     .target = &Options::loop,
     .offer = HostOffer::Loop,
     .needs = "keys",
     .excludes = {"record-keys", "trace"},
     .excludesWhy = "it holds one run"},
    {.name = "record-keys",
     .valueName = "FILE",
     .group = OptionGroup::Flights,
     .help = "the keys the demo read, at their frames, as a key script",
     .target = &Options::recordKeysFile},
    {.name = "trace",
     .valueName = "FILE",
     .group = OptionGroup::Flights,
     .help = "a JSON line for every frame; - for standard output [default: none]",
     .target = &Options::traceFile},
    {.name = "screenshot",
     .valueName = "FILE.png",
     .group = OptionGroup::Flights,
     .help = "a PNG of what the screen shows at the end [default: none]",
     .target = &Options::screenshotFile,
     .ending = ".png"},
    // Without waiting for the retrace the virtual clock stands still: every
    // image would fall in the same hundredth of a second.
    {.name = "record",
     .valueName = "FILE.gif",
     .group = OptionGroup::Flights,
     .help = "an animated GIF of the run, at the real pace [default: none]",
     .target = &Options::recordFile,
     .ending = ".gif",
     .excludes = {"uncapped"},
     .excludesWhy = "an uncapped run has no timing to record"},
    {.name = "square-pixels",
     .group = OptionGroup::Flights,
     .help = "show and save the pixels square (640x350) instead of at 4:3 (640x480)",
     .target = &Options::squarePixels},
    {.name = "capture-scale",
     .valueName = "N",
     .group = OptionGroup::Flights,
     .help = "save screenshots and recordings N (1 to 8) times as large, each pixel an N x N "
             "block [default: 1]",
     .target = &Options::captureScale,
     .low = 1,
     .high = kLargestCaptureScale},
    {.name = "scale",
     .valueName = "N",
     .group = OptionGroup::Window,
     .help = "window size, N (1 to 8) x 640x480 [default: 2 where it fits the display and a GPU "
             "scales the picture, else 1]",
     .target = &Options::scale,
     .offer = HostOffer::WindowPlacement,
     .low = 1,
     .high = 8},
    {.name = "integer-scaling",
     .group = OptionGroup::Window,
     .help = "scale the picture by whole multiples only",
     .target = &Options::integerScaling,
     .offer = HostOffer::WindowPlacement},
    {.name = "fullscreen",
     .group = OptionGroup::Window,
     .help = "start in desktop fullscreen (Alt+Enter and F11 toggle)",
     .target = &Options::fullscreen,
     .offer = HostOffer::WindowPlacement},
    {.name = "screenshot-dir",
     .valueName = "DIR",
     .group = OptionGroup::Window,
     .help = "where F12 and Shift+F12 save",
     .target = &Options::screenshotDir,
     .offer = HostOffer::Captures,
     .userDefault = {true, os::UserFolderKind::Pictures}},
    {.name = "pause-unfocused",
     .group = OptionGroup::Window,
     .help = "pause while the window has no focus",
     .target = &Options::pauseUnfocused,
     .offer = HostOffer::Pause},
    {.name = "remember-window",
     .group = OptionGroup::Window,
     .help = "open at the size and fullscreen state the window was left in",
     .target = &Options::rememberWindow,
     .offer = HostOffer::WindowPlacement},
    {.name = "cells",
     .valueName = "KIND",
     .group = OptionGroup::Terminal,
     .help = kCellsHelp.View(),
     .target = CellsChoice{&Options::cells, &Options::cellsGiven},
     .offer = HostOffer::Cells},
    {.name = "stats",
     .group = OptionGroup::WindowAndTerminal,
     .help = "at exit, timing figures on standard error",
     .target = &Options::stats,
     .offer = HostOffer::Stats},
    {.name = "config",
     .valueName = "FILE",
     .group = OptionGroup::Settings,
     .help = "read the settings (name = value lines) from FILE; the command line wins",
     .inSettings = false,
     .userDefault = {true, os::UserFolderKind::Settings, "orbilux.conf"}},
    {.name = "write-config",
     .group = OptionGroup::Settings,
     .help = "print the settings in effect as a settings file and exit",
     .inSettings = false},
    {.name = "verbose",
     .group = OptionGroup::Other,
     .help = "let the libraries' own messages (SDL, OpenGL, Wayland) through to standard error",
     .target = &Options::verbose},
    {.name = "link",
     .valueName = "FILE",
     .group = OptionGroup::Other,
     .help = "print the #keys= part of a web page address that flies the key script FILE (- "
             "for standard input), and exit",
     .inSettings = false},
    {.name = "help",
     .shortName = 'h',
     .group = OptionGroup::Other,
     .help = "show this help and exit",
     .inSettings = false},
    {.name = "version",
     .group = OptionGroup::Other,
     .help = "show the version and exit",
     .inSettings = false},
});

// A row of the host flags: one for each host the command line names.
constexpr OptionRow HostFlagRow(size_t host) {
  return {.name = kHostTable[host].flag,
          .group = OptionGroup::Host,
          .help = kHostTable[host].help,
          .target = HostFlag{HostId{static_cast<uint8_t>(host)}}};
}

// Every option: the host flags first (the settings file names the host
// before anything else), then the others.
inline constexpr std::array kOptionTable = [] {
  std::array<OptionRow, kNamedHosts.Count() + kOtherOptions.size()> rows{};
  size_t at = 0;
  for (size_t host = 0; host < kHostCount; ++host) {
    if (!kHostTable[host].flag.empty()) rows[at++] = HostFlagRow(host);
  }
  for (const OptionRow& row : kOtherOptions) rows[at++] = row;
  return rows;
}();

inline constexpr size_t kOptionCount = kOptionTable.size();
inline constexpr size_t kNoOption = kOptionCount;

// The row of the option named `name` (the long name, without "--");
// kNoOption if there is none.
constexpr size_t OptionIndex(std::string_view name) {
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (kOptionTable[i].name == name) return i;
  }
  return kNoOption;
}

// Not constexpr: reached while a constant is evaluated, it stops the build.
inline void NoOptionOfThatName() {}

// The row of an option the program itself names: a wrong name does not compile.
consteval size_t OptionNamed(std::string_view name) {
  const size_t index = OptionIndex(name);
  if (index == kNoOption) NoOptionOfThatName();
  return index;
}

constexpr bool TakesValue(const OptionRow& row) { return !row.valueName.empty(); }

// The hosts that take a row: a host's own flag is for that host, an option
// that needs an offer for the hosts that offer it.
constexpr Hosts RowHosts(const OptionRow& row) {
  // std::get, not get_if: the sanitizers' null check of an address is no
  // constant expression to GCC.
  if (std::holds_alternative<HostFlag>(row.target)) {
    return Hosts::Of(std::get<HostFlag>(row.target).host);
  }
  return row.offer ? Hosts::Offering(*row.offer) : kEveryHost;
}

// A row's help, with its default where that is one of the user's folders or
// files, as this system names it.
inline std::string OptionHelp(const OptionRow& row) {
  std::string text(row.help);
  if (row.userDefault.given) {
    text += " [default: ";
    text += os::UserFileText(row.userDefault.folder, row.userDefault.file);
    text += ']';
  }
  return text;
}

// Whether this build has a host the row is for.
constexpr bool InThisBuild(const OptionRow& row) { return !(RowHosts(row) & kBuiltHosts).Empty(); }

// The table holds together: the options a row names exist, a row takes a
// value exactly where its member wants one, and bounds are bounds.
consteval bool TableHoldsTogether() {
  for (const OptionRow& row : kOptionTable) {
    const bool flag = std::holds_alternative<bool Options::*>(row.target) ||
                      std::holds_alternative<HostFlag>(row.target);
    if (flag == TakesValue(row) && !std::holds_alternative<std::monostate>(row.target)) {
      return false;
    }
    if (row.low > row.high) return false;
    if (!row.needs.empty() && OptionIndex(row.needs) == kNoOption) return false;
    for (const std::string_view& other : row.excludes) {
      if (!other.empty() && OptionIndex(other) == kNoOption) return false;
    }
    // An option no host of the command line takes could never be given.
    const Hosts takers = RowHosts(row) & kNamedHosts;
    if (takers.Empty()) return false;
    // Where several hosts take it, one of them a run may get unnamed, the
    // others say why they do not ("--NAME: not with --HOST (WHY)").
    if (takers.Count() > 1 && !(takers & kChoosableHosts).Empty()) {
      for (uint8_t host = 0; host < kHostCount; ++host) {
        if (kHostTable[host].flag.empty() || takers.Holds(HostId{host})) continue;
        if (LackWhy(HostId{host}, *row.offer).empty()) return false;
      }
    }
    if (row.name.empty()) return false;
  }
  return true;
}
static_assert(TableHoldsTogether());

}  // namespace orbilux
