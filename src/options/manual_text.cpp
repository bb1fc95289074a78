#include "options/manual_text.h"

#include <cctype>
#include <optional>
#include <vector>

#include "options/option_table.h"
#include "outputs/output_rows.h"

namespace orbilux {

namespace {

constexpr std::string_view kDefaultMark = "{default}";

constexpr std::string_view Heading(OptionGroup group) {
  switch (group) {
    case OptionGroup::Host: return "Where it runs";
    case OptionGroup::Timing: return "Timing";
    case OptionGroup::Headless: return "Headless runs";
    case OptionGroup::Flights: return "Flights and pictures, on every host";
    case OptionGroup::Window: return "Window";
    case OptionGroup::Terminal: return "Terminal";
    case OptionGroup::WindowAndTerminal: return "Window and terminal";
    case OptionGroup::Settings: return "Settings";
    case OptionGroup::Other: return "Other";
  }
  return {};
}

// Bytes as roff shows them: the backslash escaped, every '-' a minus (as
// the options and paths are typed).
void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
}

void AppendInFont(std::string& out, char font, std::string_view text) {
  out += "\\f";
  out += font;
  // A path is never hyphenated.
  if (text.find('/') != std::string_view::npos) out += "\\%";
  AppendEscaped(out, text);
  out += "\\fR";
}

bool IsNameChar(char c) { return std::islower(static_cast<unsigned char>(c)) || c == '-'; }

constexpr size_t kLineWidth = 79;

// `text` as lines of at most kLineWidth bytes where its words allow, cut at
// spaces; a line that would begin as a request does not.
void AppendWrapped(std::string& out, std::string_view text) {
  while (!text.empty()) {
    size_t cut = text.size();
    if (cut > kLineWidth) {
      cut = text.rfind(' ', kLineWidth);
      if (cut == std::string_view::npos || cut == 0) cut = text.find(' ');
      if (cut == std::string_view::npos) cut = text.size();
    }
    if (text.front() == '.' || text.front() == '\'') out += "\\&";
    out += text.substr(0, cut);
    out += '\n';
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
}

// The markup of one line in roff: `literal` and --NAME bold, *name* italic.
void AppendMarkup(std::string& out, std::string_view line) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '`' || c == '*') {
      const size_t end = line.find(c, i + 1);
      if (end != std::string_view::npos) {
        AppendInFont(out, c == '`' ? 'B' : 'I', line.substr(i + 1, end - i - 1));
        i = end + 1;
        continue;
      }
    }
    const bool wordStart = i == 0 || !IsNameChar(line[i - 1]);
    if (wordStart && line.substr(i).starts_with("--") && i + 2 < line.size() &&
        std::islower(static_cast<unsigned char>(line[i + 2]))) {
      size_t end = i + 2;
      while (end < line.size() && IsNameChar(line[end])) ++end;
      AppendInFont(out, 'B', line.substr(i, end - i));
      i = end;
      continue;
    }
    AppendEscaped(out, line.substr(i, 1));
    ++i;
  }
}

// One line of the markup as roff lines.
void AppendLine(std::string& out, std::string_view markup) {
  std::string line;
  AppendMarkup(line, markup);
  AppendWrapped(out, line);
}

// "$XDG_CONFIG_HOME/orbilux/orbilux.conf, else ~/.config/orbilux/orbilux.conf"
// as "*A* (else *B*)".
std::string DefaultMarkup(std::string_view text) {
  constexpr std::string_view kElse = ", else ";
  const size_t cut = text.find(kElse);
  std::string markup = "*";
  markup += text.substr(0, cut);
  markup += '*';
  if (cut == std::string_view::npos) return markup;
  markup += " (else *";
  markup += text.substr(cut + kElse.size());
  markup += "*)";
  return markup;
}

// The value as the manual names it: a word of capitals in lower case and
// italic ("FILE.png": file.png), a word to type as it is in bold ("host").
std::string ValueMarkup(std::string_view valueName) {
  std::string out;
  while (!valueName.empty()) {
    const size_t bar = valueName.find('|');
    const std::string_view word = valueName.substr(0, bar);
    if (!word.empty() && std::isupper(static_cast<unsigned char>(word.front()))) {
      std::string lower(word);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out += "\\fI";
      AppendEscaped(out, lower);
    } else {
      out += "\\fB";
      AppendEscaped(out, word);
    }
    out += "\\fR";
    if (bar == std::string_view::npos) break;
    out += '|';
    valueName.remove_prefix(bar + 1);
  }
  return out;
}

// The .TP tag: ".B \-\-window", ".BR \-h \", \" \-\-help", ".BI \-\-scale \" n\"".
std::string Tag(const OptionRow& row) {
  std::string name = "\\-\\-";
  AppendEscaped(name, row.name);
  if (row.shortName != '\0') {
    return ".BR \\-" + std::string(1, row.shortName) + " \", \" " + name + "\n";
  }
  if (!TakesValue(row)) return ".B " + name + "\n";
  const std::string value = ValueMarkup(row.valueName);
  // A value of one word in italic: .BI; one with words to type: in one bold
  // argument that changes font itself.
  if (row.valueName.find('|') == std::string_view::npos && value.starts_with("\\fI")) {
    return ".BI " + name + " \" " + value.substr(3, value.size() - 6) + "\"\n";
  }
  return ".B \"" + name + " " + value + "\"\n";
}

// The options named, as "--a, --b and --c".
std::string OptionList(const std::vector<std::string_view>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += "--";
    text += names[i];
  }
  return text;
}

// Every option the table of outputs names, once, in the order of the rows.
std::vector<std::string_view> OutputOptions(bool toStandardOutput) {
  std::vector<std::string_view> names;
  for (const OutputRow& row : kOutputRows) {
    if (toStandardOutput && !row.standardOutput) continue;
    bool known = false;
    for (const std::string_view& name : names) known = known || name == row.option;
    if (!known) names.push_back(row.option);
  }
  return names;
}

// What is said after a group's options.
std::string GroupNote(OptionGroup group) {
  if (group != OptionGroup::Flights) return {};
  std::string note = ".PP\n";
  note += ManualLines(
      OptionList(OutputOptions(true)) +
      " write to standard output where the file is `-`, one of them at a time; the farewell "
      "then goes to standard error.\n"
      "The outputs are written to a temporary file beside the one named and renamed into place "
      "only when the run has ended and every output is complete, so a run that fails leaves the "
      "files that were there as they were.\n"
      "One file for two purposes (an output that is the key script, or another output) is "
      "refused.");
  return note;
}

}  // namespace

std::string ManualLines(std::string_view text, std::string_view userDefault) {
  std::string expanded(text);
  if (const size_t mark = expanded.find(kDefaultMark); mark != std::string::npos) {
    expanded.replace(mark, kDefaultMark.size(), DefaultMarkup(userDefault));
  }
  std::string out;
  std::string_view rest = expanded;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    AppendLine(out, rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return out;
}

std::string ManualOptions() {
  std::string out;
  std::optional<OptionGroup> group;
  for (const OptionRow& row : kOptionTable) {
    if (!InThisBuild(row)) continue;
    if (row.group != group) {
      if (group) out += GroupNote(*group);
      group = row.group;
      out += ".SS ";
      out += Heading(row.group);
      out += '\n';
    }
    out += ".TP\n";
    out += Tag(row);
    const std::string userDefault =
        row.userDefault.given ? os::UserFileText(row.userDefault.folder, row.userDefault.file)
                              : std::string();
    out += ManualLines(row.manual, userDefault);
  }
  if (group) out += GroupNote(*group);
  return out;
}

std::string ManualHosts() {
  std::string out;
  for (const HostRow& row : kHostTable) {
    if (row.flag.empty()) continue;
    out += ".TP\n.B ";
    AppendEscaped(out, row.flag);
    out += '\n';
    out += ManualLines(row.manual);
  }
  return out;
}

std::string ManualOutputFiles() {
  std::string tag = ".IR file \" of \"";
  const std::vector<std::string_view> names = OutputOptions(false);
  for (size_t i = 0; i < names.size(); ++i) {
    tag += " \\-\\-";
    AppendEscaped(tag, names[i]);
    if (i + 1 < names.size()) tag += " \", \"";
  }
  return ".TP\n" + tag + "\n" +
         ManualLines(
             "Each is written beside its target and put in place only when the run has ended "
             "with every output complete.");
}

}  // namespace orbilux
