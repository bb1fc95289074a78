// The table of options: one row per option says its name, the value it
// takes and its bounds, the hosts it is for, what it needs or cannot go
// with, its --help text, whether the settings file may set it, and the
// member of Options it fills. The command line, --help, the settings file,
// --write-config and the web page's address all read it; adding an option is
// a row here (with its manual paragraph) and its member in options.h. The
// host flags come from the table of hosts, the options that name an
// output's file from the table of outputs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/fixed_text.h"
#include "config/user_files.h"
#include "keys/key_script.h"
#include "os/os.h"
#include "outputs/output_rows.h"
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

// --look and --monitor: one of kLookNames, one of kMonitorNames.
struct LookChoice {
  Look Options::*look;
};
struct MonitorChoice {
  Monitor Options::*monitor;
};

// An output's file name, kept in a slot of Options::outputFiles (an output
// without a member of its own, outputs/output_rows.h).
struct OutputFileSlot {
  size_t slot = 0;
};

// What an option fills. The kind of member says what it takes: a host flag
// names the host, a bool is a flag, a string a name taken as it is, an int or
// int64_t a whole number within the bounds, an output's slot a name taken as
// it is. std::monostate: the command line's own (help, version, the settings
// file, --link).
using OptionTarget = std::variant<std::monostate, HostFlag, bool Options::*, std::string Options::*,
                                  int Options::*, std::optional<int64_t> Options::*, RateOrWord,
                                  CellsChoice, LookChoice, MonitorChoice, OutputFileSlot>;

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
  // The manual's paragraph (OPTIONS of orbilux(6)): sentences a line, --NAME
  // in bold, `literal` in bold, *name* in italic, {default} the user folder
  // or file of userDefault.
  std::string_view manual{};
  OptionTarget target{};
  // What a host needs to take it (the hosts' rows say who offers it);
  // none: every host takes it.
  std::optional<HostOffer> offer{};
  int64_t low = 0, high = 0;  // a whole number's or a rate's bounds
  std::string_view needs{};   // another option it needs
  // Options it cannot go with, and why (each an earlier row or a later one).
  std::array<std::string_view, 2> excludes{};
  std::string_view excludesWhy{};
  ValueRule valueRule{};
  bool inSettings = true;  // the settings file may set it
  UserDefault userDefault{};
};

// The options other than the host flags and the outputs', in the order
// --help shows them, which is also the order the settings file is applied
// in: the key script before --loop. Each output's option (its row of the
// table of outputs, outputs/output_rows.h) comes after the one it names.
inline constexpr std::array kOtherOptions = std::to_array<OptionRow>({
    {.name = "refresh",
     .valueName = "HZ|host",
     .group = OptionGroup::Timing,
     .help = "retraces per second, 1 to 1000, or \"host\": the display's own (window) "
             "[default: 70, as VGA; 59.7 is EGA]",
     .manual = "Vertical retraces per second: a rate from 1 to 1000, such as 70 (VGA, the default) "
               "or 59.7 (EGA), or `host` for the display's own rate (window only).",
     .target = RateOrWord{&Options::refreshHz, &Options::refreshFollowsDisplay, "host"},
     .low = 1,
     .high = 1000,
     .valueRule = {"host", HostOffer::DisplayRate,
                   "\"host\" needs a window; give a rate in hertz"}},
    {.name = "uncapped",
     .group = OptionGroup::Timing,
     .help = "never wait for the retrace (benchmarks)",
     .manual = "Never wait for the retrace; for benchmark runs.",
     .target = &Options::uncapped},
    {.name = "frames",
     .valueName = "N",
     .group = OptionGroup::Headless,
     .help = "end after frame N, 0 (right after start-up) to 1000000000 [default: when the keys "
             "quit]",
     .manual = "End after frame *n*, from 0 (right after start-up) to 1000000000.\n"
               "Without it the run ends when the key script quits.",
     .target = &Options::frames,
     .offer = HostOffer::FrameLimit,
     .low = 0,
     .high = kLastFrame},
    {.name = "keys",
     .valueName = "FILE",
     .group = OptionGroup::Flights,
     .help = "the key script (FRAME KEY lines) or a web page link (#keys=); - for standard "
             "input [default: none; headless, the start prompt gets a space]",
     .manual = "The key script (see `KEY SCRIPTS`), typed at its frames; in the window and the "
               "terminal at the real pace, beside the user's own keys.\n"
               "`-` reads it from standard input (headless only).\n"
               "A value that holds `#keys=` is a link of the web page instead: only the part after "
               "`#keys=` is decoded (see --link), and nothing is fetched.",
     .target = &Options::keysFile,
     .valueRule = {"-", HostOffer::KeysFromStdin,
                   "- (standard input) needs --headless; name a file"}},
    {.name = "loop",
     .group = OptionGroup::Flights,
     .help = "start the --keys replay again from the title screen when it quits (not "
             "headless)",
     .manual = "Window, terminal: start the --keys replay again from the title screen each time it "
               "quits.",
     .target = &Options::loop,
     .offer = HostOffer::Loop,
     .needs = "keys",
     .excludes = {"record-keys", "trace"},
     .excludesWhy = "it holds one run"},
    {.name = "square-pixels",
     .group = OptionGroup::Flights,
     .help = "show and save the pixels square (640x350) instead of at 4:3 (640x480)",
     .manual = "Show and save the 640x350 pixels square instead of at 4:3 (640x480).",
     .target = &Options::squarePixels},
    {.name = "look",
     .valueName = "sharp|crt",
     .group = OptionGroup::Flights,
     .help = "the picture sharp, or as a CRT showed its 350 lines, each a beam of whole rows "
             "(window, page, screenshot, video; 700 rows or more; a GIF stays sharp) "
             "[default: sharp]",
     .manual = "The picture sharp (the default), or as a CRT showed its 350 lines: the picture's "
               "height snapped to a whole number of rows a line (2 or more, so 700 rows or "
               "more), each line a beam brightest in its middle with darker rows between, each "
               "pixel spread softly into its neighbours.\n"
               "A window too small for it says so and shows the picture sharp; Shift+F11 "
               "switches it in the window.\n"
               "With it the screenshot is in colour, at its capture scale (2 unless "
               "`--capture-scale` says otherwise; at 1 it is too small and stays sharp), the "
               "look's picture fitted in it as in a window of that size. So is every frame of a "
               "video (`--record FILE.webm` or `FILE.mp4`): a WebM's frames are the look's "
               "screenshots pixel for pixel, an MP4's as near as 4:2:0 colour allows; at scale "
               "1 it says the picture is too small and records sharp. A GIF recording keeps "
               "the 16 colours, as 256 colours cannot hold the look.",
     .target = LookChoice{&Options::look}},
    {.name = "monitor",
     .valueName = "crisp|soft",
     .group = OptionGroup::Flights,
     .help = "the CRT look's monitor: crisp, thin beams and dark gaps (an EGA colour "
             "monitor), or soft, wide beams and blurred pixels [default: crisp]",
     .manual = "The monitor of the CRT look: `crisp` (the default), thin beams with dark gaps, "
               "as an EGA colour monitor; `soft`, wider beams that fill the gaps and blurred "
               "pixels.",
     .target = MonitorChoice{&Options::monitor}},
    {.name = "capture-scale",
     .valueName = "N",
     .group = OptionGroup::Flights,
     .help = "save screenshots and recordings N (1 to 8) times as large, each pixel an N x N "
             "block [default: 1; 2 for an MP4, whose scale is even, and with --look crt]",
     .manual = "Save screenshots and recordings (those of the command line and of F12 and "
               "Shift+F12) *n* (1 to 8) times as large: every pixel of the 4:3 picture, or of the "
               "square-pixel one, becomes an *n*x*n* block of its colour, so lines stay sharp and "
               "only the 16 colours occur.\n"
               "The default is 1, and 2 for an MP4, whose scale is even so that a line one pixel "
               "wide keeps its colour through its colour samples at half the resolution, and for "
               "the screenshot of the CRT look.",
     .target = &Options::captureScale,
     .low = 1,
     .high = kLargestCaptureScale},
    {.name = "video-rate",
     .valueName = "N",
     .group = OptionGroup::Flights,
     .help = "a video's frames a second, 1 to 1000 (60: every seventh retrace of 70 left out) "
             "[default: the run's own retrace rate]",
     .manual = "A video's frames a second, 1 to 1000, instead of the run's own rate: frame *j* "
               "shows the retrace due at its time, retrace floor(*j* x the run's rate / *n*), so "
               "60 from 70 Hz leaves out every seventh retrace (6, 13, 20, ...), the same ones "
               "every time.",
     .target = &Options::videoRate,
     .low = 1,
     .high = 1000},
    {.name = "capture-format",
     .valueName = "FORMAT",
     .group = OptionGroup::Flights,
     .help = "gif, webm or mp4: what Shift+F12 records, and a --record to standard output or "
             "a device [default: gif]",
     .manual = "`gif`, `webm` or `mp4`: what Shift+F12 records, and the format of a --record to "
               "standard output or a device.\n"
               "The default is gif.",
     .target = &Options::captureFormat},
    {.name = "scale",
     .valueName = "N",
     .group = OptionGroup::Window,
     .help = "window size, N (1 to 8) x 640x480 [default: 2 where it fits the display and a GPU "
             "scales the picture or the CRT look is on, else 1]",
     .manual = "The window's size: *n* (1 to 8) times 640x480.\n"
               "By default 2 where that fits the display and a GPU scales the picture or the CRT "
               "look is on (it needs 700 rows), else 1: without a GPU the CPU scales it, at a "
               "cost that grows with the window.",
     .target = &Options::scale,
     .offer = HostOffer::WindowPlacement,
     .low = 1,
     .high = 8},
    {.name = "integer-scaling",
     .group = OptionGroup::Window,
     .help = "scale the picture by whole multiples only",
     .manual = "Scale the picture by whole multiples only.",
     .target = &Options::integerScaling,
     .offer = HostOffer::WindowPlacement},
    {.name = "fullscreen",
     .group = OptionGroup::Window,
     .help = "start in desktop fullscreen (Alt+Enter and F11 toggle)",
     .manual = "Start in desktop fullscreen; Alt+Enter and F11 toggle.",
     .target = &Options::fullscreen,
     .offer = HostOffer::WindowPlacement},
    {.name = "screenshot-dir",
     .valueName = "DIR",
     .group = OptionGroup::Window,
     .help = "where F12 and Shift+F12 save",
     .manual = "Where F12 (a screenshot) and Shift+F12 (a recording started and stopped) save, "
               "instead of {default}; files are named for the date and time and never replace one.",
     .target = &Options::screenshotDir,
     .offer = HostOffer::Captures,
     .userDefault = {true, os::UserFolderKind::Pictures}},
    {.name = "pause-unfocused",
     .group = OptionGroup::Window,
     .help = "pause while the window has no focus",
     .manual = "Pause while the window has no focus, as the Pause key pauses.",
     .target = &Options::pauseUnfocused,
     .offer = HostOffer::Pause},
    {.name = "remember-window",
     .group = OptionGroup::Window,
     .help = "open at the size and fullscreen state the window was left in",
     .manual = "Open at the size and fullscreen state the window was left in.",
     .target = &Options::rememberWindow,
     .offer = HostOffer::WindowPlacement},
    {.name = "cells",
     .valueName = "KIND",
     .group = OptionGroup::Terminal,
     .help = kCellsHelp.View(),
     .manual =
         "How the picture is drawn: `braille`, `sextant`, `halfblock`, `ascii` or `pixels`.\n"
         "Without it the terminal decides: `ascii` where the locale (`LC_ALL`, `LC_CTYPE`, `LANG`) "
         "is not UTF-8, on the Linux console (`TERM=linux`, in its 16 colours and the characters "
         "of its font) and on a VT100 (`TERM=vt100` or `vt102`, without colour), else `braille`.\n"
         "The text screens keep to the same characters.",
     .target = CellsChoice{&Options::cells, &Options::cellsGiven},
     .offer = HostOffer::Cells},
    {.name = "stats",
     .group = OptionGroup::WindowAndTerminal,
     .help = "at exit, timing figures on standard error",
     .manual = "At exit, print timing figures on standard error (window, terminal).",
     .target = &Options::stats,
     .offer = HostOffer::Stats},
    {.name = "config",
     .valueName = "FILE",
     .group = OptionGroup::Settings,
     .help = "read the settings (name = value lines) from FILE; the command line wins",
     .manual = "Read the settings from *file* instead of {default}: long options as *name = value* "
               "lines; the command line wins, a setting for another kind of run is passed over, "
               "and a bad line is refused as *file*:*line*: why.\n"
               "A `#` or `;` at the start of a line or after a space begins a comment; a value in "
               "double or single quotes keeps them, and its spaces.\n"
               "Settings choose no host: one file serves them all; two hosts in it are refused.\n"
               "The file is a regular file of at most 1 MiB, in UTF-8 (a byte order mark is "
               "skipped); `--config /dev/null` reads no settings at all, and other devices, pipes "
               "and directories are refused.\n"
               "A relative *$XDG_CONFIG_HOME*, *$XDG_STATE_HOME* or *$XDG_PICTURES_DIR* is "
               "ignored, for the folder under *$HOME*.",
     .inSettings = false,
     .userDefault = {true, kSettingsFile.folder, kSettingsFile.name}},
    {.name = "write-config",
     .group = OptionGroup::Settings,
     .help = "print the settings in effect as a settings file and exit",
     .manual = "Print the settings in effect as a settings file, and exit; options without a value "
               "are commented out.\n"
               "Write them to another file and move that into place: standard output that is the "
               "settings file read is refused (with `>` the shell has emptied it already).\n"
               "A value no quotes can hold (a line break, or both kinds of quote) is refused.",
     .inSettings = false},
    {.name = "verbose",
     .group = OptionGroup::Other,
     .help = "let the libraries' own messages (SDL, OpenGL, Wayland) through to standard error",
     .manual = "Let the libraries' own messages (SDL, OpenGL, Wayland) through to standard error; "
               "without it they are kept out of the user's terminal.",
     .target = &Options::verbose},
    {.name = "link",
     .valueName = "FILE",
     .group = OptionGroup::Other,
     .help = "print the #keys= part of a web page address that flies the key script FILE (- "
             "for standard input), and exit",
     .manual = "Print the `#keys=` part of a web page address that flies the key script *file* "
               "(`-` for standard input), and exit: the script compressed with raw DEFLATE (RFC "
               "1951) and written in base64url without padding.\n"
               "The script is at most 1 MiB.",
     .inSettings = false},
    {.name = "help",
     .shortName = 'h',
     .group = OptionGroup::Other,
     .help = "show this help and exit",
     .manual = "Print the options and exit.",
     .inSettings = false},
    {.name = "version",
     .group = OptionGroup::Other,
     .help = "show the version and exit",
     .manual = "Print the version and the licence, and exit.",
     .inSettings = false},
});

// A row of the host flags: one for each host the command line names.
constexpr OptionRow HostFlagRow(size_t host) {
  return {.name = kHostTable[host].flag,
          .group = OptionGroup::Host,
          .help = kHostTable[host].help,
          .manual = kHostTable[host].flagManual,
          .target = HostFlag{HostId{static_cast<uint8_t>(host)}}};
}

// The row of the option an output's row carries: a file name, in the
// output's member or its slot.
constexpr OptionRow OutputOptionRow(const OutputRow& output) {
  return {.name = output.option,
          .valueName = output.about.valueName,
          .group = OptionGroup::Flights,
          .help = output.about.help,
          .manual = output.about.manual,
          .target = output.file != nullptr ? OptionTarget(output.file)
                                           : OptionTarget(OutputFileSlot{OutputSlot(output)}),
          .excludes = output.about.excludes,
          .excludesWhy = output.about.excludesWhy};
}

// How many rows of the table of outputs carry their option.
constexpr size_t OutputOptionCount() {
  size_t count = 0;
  for (const OutputRow& output : kOutputRows) {
    if (!output.about.help.empty()) ++count;
  }
  return count;
}

// Puts `row` at `at`, then the outputs' options that come after it. Past
// the end (an output's option named as another, placed after itself) it
// places no more, for OutputsHoldTogether to refuse.
constexpr void PlaceOption(std::span<OptionRow> rows, size_t& at, const OptionRow& row) {
  if (at >= rows.size()) return;
  rows[at++] = row;
  for (const OutputRow& output : kOutputRows) {
    if (!output.about.help.empty() && output.about.after == row.name) {
      PlaceOption(rows, at, OutputOptionRow(output));
    }
  }
}

// Every option: the host flags first (the settings file names the host
// before anything else), then the others, the outputs' among them. An
// output's option whose `after` names no option is left out, which
// OutputsHoldTogether refuses.
inline constexpr size_t kPlacedOptionCount =
    kNamedHosts.Count() + kOtherOptions.size() + OutputOptionCount();
inline constexpr std::array kOptionTable = [] {
  std::array<OptionRow, kPlacedOptionCount> rows{};
  size_t at = 0;
  for (size_t host = 0; host < kHostCount; ++host) {
    if (!kHostTable[host].flag.empty()) PlaceOption(rows, at, HostFlagRow(host));
  }
  for (const OptionRow& row : kOtherOptions) PlaceOption(rows, at, row);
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
// value exactly where its member wants one, bounds are bounds, and every
// row has its manual paragraph.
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
    if (row.name.empty() || row.manual.empty()) return false;
  }
  return true;
}
static_assert(TableHoldsTogether());

// Compares without copying: GCC 12 cannot copy, while a constant is
// evaluated, a member that a row's initializer left to its default.
constexpr bool SameText(const std::string_view& a, const std::string_view& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The table of outputs holds together with the options: every option of an
// output is carried by the first of its rows and placed after an option of
// the table, its name no other option's; the rows of one option fill one
// member (or slot); an ending is a dot and a name, claimed by one row only,
// so that a file's name picks its row; of the rows of one option only the
// first claims none (it writes any other name); a capture key saves in one
// format, which names its files.
consteval bool OutputsHoldTogether() {
  size_t placed = 0;
  for (const OptionRow& row : kOptionTable) {
    if (!row.name.empty()) ++placed;
  }
  if (placed != kOptionCount) return false;
  for (size_t i = 0; i < kOptionCount; ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (SameText(kOptionTable[i].name, kOptionTable[j].name)) return false;
    }
  }
  for (size_t i = 0; i < kOutputRows.size(); ++i) {
    const OutputRow& row = kOutputRows[i];
    const OutputRow* first = &row;
    for (size_t j = i; j > 0; --j) {
      if (SameText(kOutputRows[j - 1].option, row.option)) first = &kOutputRows[j - 1];
    }
    if (row.option.empty() || (first == &row) == row.about.help.empty()) return false;
    if (first->file != row.file) return false;
    const size_t option = OptionIndex(row.option);
    if (option == kNoOption || !TakesValue(kOptionTable[option])) return false;
    const bool claims = !row.endings.front().empty();
    if (row.capture != CaptureKey::None && !claims) return false;
    for (const std::string_view& ending : row.endings) {
      if (!ending.empty() && (ending.size() < 2 || ending.front() != '.')) return false;
    }
    for (size_t j = 0; j < i; ++j) {
      const OutputRow& earlier = kOutputRows[j];
      if (row.capture != CaptureKey::None && row.capture == earlier.capture) return false;
      if (earlier.option == row.option && !claims) return false;
      for (const std::string_view& ending : row.endings) {
        for (const std::string_view& other : earlier.endings) {
          if (!ending.empty() && SameText(ending, other)) return false;
        }
      }
    }
  }
  return true;
}
static_assert(OutputsHoldTogether());

}  // namespace orbilux
