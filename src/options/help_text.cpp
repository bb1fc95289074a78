/*
 * Builds the --help text in one pass over the option table, between a fixed introduction and a
 * fixed list of keys and examples. Rows this build lacks are skipped, and a heading is written
 * whenever the shown group changes. Each remaining row becomes a left column with its flags and a
 * description wrapped beside it. Whether the terminal host is built is settled at compile time and
 * selects the introduction, the examples and some headings.
 */
#include "options/help_text.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "options/option_table.h"

namespace orbilux {

namespace {

constexpr bool kTerminalBuilt = kBuiltHosts.Holds(HostNamed("terminal"));

constexpr std::string_view kHelpIntro =
    kTerminalBuilt
        ? "Usage: orbilux [OPTION]...\n"
          "Orbilux v.1b, a real-time wireframe flight demo for the EGA/VGA PC, in a window,\n"
          "in a terminal or headless. Options without a value are off unless given.\n"
        : "Usage: orbilux [OPTION]...\n"
          "Orbilux v.1b, a real-time wireframe flight demo for the EGA/VGA PC, in a window\n"
          "or headless. Options without a value are off unless given.\n";

// Without the terminal the options of the window and the terminal are the
// window's.
constexpr OptionGroup ShownGroup(OptionGroup group) {
  // Both groups then compare equal in HelpText, so neighbouring rows of the two share one
  // "Window:" heading.
  if (!kTerminalBuilt && group == OptionGroup::WindowAndTerminal) return OptionGroup::Window;
  return group;
}

constexpr std::string_view Heading(OptionGroup group) {
  switch (group) {
    case OptionGroup::Host:
      return kTerminalBuilt
                 ? "Where it runs [default: a window if there is a display, else the terminal]:"
                 : "Where it runs [default: a window]:";
    case OptionGroup::Timing: return "Timing:";
    case OptionGroup::Headless: return "Headless runs:";
    case OptionGroup::Flights: return "Flights and pictures, on every host:";
    case OptionGroup::Window: return "Window:";
    case OptionGroup::Terminal: return "Terminal:";
    case OptionGroup::WindowAndTerminal: return "Window and terminal:";
    case OptionGroup::Settings: return "Settings:";
    case OptionGroup::Other: return "Other:";
  }
  // Reached only by a value that is none of the enumerators; a new group needs its own case above
  // or its heading comes out blank.
  return {};
}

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
    "  F11       window: fullscreen; Shift+F11 the CRT look, its other monitor, sharp\n"
    "  Pause     window: halt until the next key\n"
    "\n"
    "Examples:\n";
constexpr std::string_view kHelpExamples =
    kTerminalBuilt ? "  orbilux --terminal --cells halfblock\n"
                     "  orbilux --headless --keys fly.keys --frames 700 --record fly.gif\n"
                   : "  orbilux --keys flights\\loop.keys --loop\n"
                     "  orbilux --headless --keys fly.keys --frames 700 --record fly.gif\n";

constexpr size_t kHelpWidth = 80;
// Descriptions start after 22 columns, which leaves 80 - 22 = 58 for their text.
constexpr size_t kHelpIndent = 22;

// `text` wrapped at word boundaries to kHelpWidth, every line after the first
// indented to the description column.
void AppendWrapped(std::string& out, std::string_view text, size_t column) {
  while (!text.empty()) {
    const size_t room = kHelpWidth - column;
    size_t cut = text.size();
    if (cut > room) {
      // The search includes index `room` itself, so a 58-byte line followed by a space still fits
      // whole. With no space to break at, the word is split at the limit, so the width holds and
      // each pass consumes text.
      cut = text.rfind(' ', room);
      if (cut == std::string_view::npos || cut == 0) cut = room;
    }
    out += text.substr(0, cut);
    out += '\n';
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Indented only when more text follows, so the output does not end in stray spaces that would
    // shift the next row.
    if (!text.empty()) out.append(kHelpIndent, ' ');
    column = kHelpIndent;
  }
}

// "  -h, --help", "  --scale N".
std::string OptionColumn(const OptionRow& row) {
  std::string column = "  ";
  if (row.shortName != '\0') {
    column += '-';
    column += row.shortName;
    column += ", ";
  }
  column += "--";
  column += row.name;
  if (TakesValue(row)) {
    column += ' ';
    column += row.valueName;
  }
  return column;
}

}  // namespace

std::string HelpText() {
  std::string help(kHelpIntro);
  // Empty at first, so it equals no group and the first row shown gets a heading.
  std::optional<OptionGroup> group;
  for (const OptionRow& row : kOptionTable) {
    if (!InThisBuild(row)) continue;
    // Only the previous group is remembered: rows of one group must stay adjacent in the table, or
    // its heading appears again.
    if (ShownGroup(row.group) != group) {
      group = ShownGroup(row.group);
      help += '\n';
      help += Heading(*group);
      help += '\n';
    }
    std::string start = OptionColumn(row);
    // At least one space must separate the columns: 21 characters still fit beside the
    // description, 22 take a line of their own.
    if (start.size() + 1 > kHelpIndent) {
      help += start + '\n';
      start.clear();
    }
    // Pads "  --scale N" (11 characters) with 11 spaces; after the clear above it yields a blank
    // column of 22.
    start.resize(kHelpIndent, ' ');
    help += start;
    AppendWrapped(help, OptionHelp(row), kHelpIndent);
  }
  help += '\n';
  help += kHelpKeys;
  help += kHelpExamples;
  return help;
}

}  // namespace orbilux
