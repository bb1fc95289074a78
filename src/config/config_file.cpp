/*
 * Reads a settings file of name = value lines, merges it into the options already given, and
 * writes such a file back out. ReadSettingsFile finds and loads the file, and ReadSettingLines
 * splits it into numbered lines without knowing any option. ApplySettings then checks those lines
 * against the option table and fills in what is still ungiven, so the command line's options must
 * be in the GivenOptions before it runs. WriteConfigText goes the other way, quoting values so
 * that ValueOf reads them back unchanged.
 */
#include "config/config_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <variant>

#include "common/bounded_read.h"
#include "common/printable_text.h"
#include "config/user_files.h"
#include "options/option_table.h"
#include "options/option_values.h"
#include "os/os.h"

namespace orbilux {

namespace {

// The settings file is read whole; no settings file is near this.
constexpr size_t kLargestSettingsFile = size_t{1} << 20;

// The carriage return is here so that lines ending in CRLF lose it when trimmed. The newline is
// not needed, since lines are already split at it.
constexpr std::string_view kSpaces = " \t\r\v\f";

bool IsSpace(char c) { return kSpaces.find(c) != std::string_view::npos; }

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

std::string At(std::string_view fileName, int line, const std::string& why) {
  return PrintablePath(fileName, 200) + ":" + std::to_string(line) + ": " + why;
}

// What follows "=": a value in quotes, or the rest of the line up to a comment.
Result<std::string> ValueOf(std::string_view rest) {
  // Inside quotes nothing is escaped: the value ends at the next quote of the same kind, and the
  // other kind, '#' and outer spaces are kept as they are.
  const std::string_view text = Trimmed(rest);
  if (!text.empty() && (text.front() == '"' || text.front() == '\'')) {
    const size_t close = text.find(text.front(), 1);
    if (close == std::string_view::npos) return UsageError("the value's closing quote is missing");
    const std::string_view after = Trimmed(text.substr(close + 1));
    if (!after.empty() && after.front() != '#' && after.front() != ';') {
      return UsageError("more after the value's closing quote: " + Quoted(after));
    }
    return std::string(text.substr(1, close - 1));
  }
  // A comment mark counts only after a space, so "a#b" stays whole and "a #b" gives "a". The
  // untrimmed text is scanned so that "name = # note" gives an empty value, while "name=#fff"
  // keeps "#fff".
  for (size_t i = 1; i < rest.size(); ++i) {
    if ((rest[i] == '#' || rest[i] == ';') && IsSpace(rest[i - 1])) {
      return std::string(Trimmed(rest.substr(0, i)));
    }
  }
  return std::string(text);
}

// `value` as a setting's value that reads back as it is; none if no quotes
// can hold it.
std::optional<std::string> WrittenValue(const OptionRow& row, const std::string& value) {
  // Quotes cannot carry a line over its end, because ReadSettingLines splits at newlines before it
  // looks at quotes.
  if (value.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  // Numbers and names of choices were checked: they need no quotes.
  if (!std::holds_alternative<std::string Options::*>(row.target) &&
      !std::holds_alternative<OutputFileSlot>(row.target)) {
    return value;
  }
  // Free text is quoted even when it looks plain, since a bare value would lose its outer spaces
  // and anything after " #". With no escapes to use, the quote must be one the value lacks: it's
  // is written as "it's", and a value with both kinds has no written form.
  for (const char quote : {'"', '\''}) {
    if (value.find(quote) != std::string::npos) continue;
    std::string quoted(1, quote);
    quoted += value;
    quoted += quote;
    return quoted;
  }
  return std::nullopt;
}

}  // namespace

// Stops at the first bad line; the settings before it have by then been added to `lines`.
Status ReadSettingLines(std::string_view text, std::string_view fileName,
                        std::vector<SettingLine>& lines) {
  // Editors that write a byte order mark put it before the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view whole = text.substr(start, end - start);
    const std::string_view line = Trimmed(whole);
    start = end + 1;
    // Counted before blank lines and comments are skipped, so the number matches what an editor
    // shows and starts at 1.
    ++number;
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      return UsageError(At(fileName, number, "sections are not used: " + Quoted(line)));
    }
    // The first '=' divides the line, so later ones belong to the value: "a=b=c" sets a to "b=c".
    const size_t equals = line.find('=');
    const std::string_view name = Trimmed(line.substr(0, std::min(equals, line.size())));
    if (equals == std::string_view::npos || name.empty()) {
      return UsageError(At(fileName, number, "not a setting (name = value): " + Quoted(line)));
    }
    Result<std::string> value = ValueOf(line.substr(equals + 1));
    if (!value) return UsageError(At(fileName, number, value.error().message));
    lines.push_back(SettingLine{number, std::string(name), std::move(*value)});
  }
  return {};
}

Result<FileText> ReadSmallFile(const std::string& path, size_t limit) {
  const std::optional<os::FileFacts> status = os::PathFacts(path);
  // Only a file that does not exist is reported as missing rather than as an error. Where the
  // facts cannot be had for another reason, the read below is still tried and supplies the
  // message.
  if (!status && errno == ENOENT) return FileText{true, {}};
  // The null device reads as an empty file: "--config /dev/null" (NUL on
  // Windows) is how one says "no settings". Every other device is refused.
  if (status && status->nullDevice) return FileText{};
  // A file named "-" is that file, not standard input.
  Result<std::string> text = ReadBounded(path == "-" ? "./-" : path, limit);
  if (!text) return Failure(std::move(text.error().message));
  return FileText{false, std::move(*text)};
}

Result<SettingsFile> ReadSettingsFile(const std::string& path) {
  const bool given = !path.empty();
  SettingsFile file;
  file.name = given ? path : os::UserFile(kSettingsFile.folder, kSettingsFile.name);
  if (file.name.empty()) return file;
  const Result<FileText> read = ReadSmallFile(file.name, kLargestSettingsFile);
  // Having no default file is normal and means no settings, but a file the user named must exist.
  // A default file that exists and cannot be read is still an error.
  if (read && read->missing && !given) return SettingsFile{};
  const std::string why = !read ? read.error().message : std::strerror(ENOENT);
  if (!read || read->missing) {
    return UsageError("cannot read the configuration " + PrintablePath(file.name, 200) + ": " +
                      why);
  }
  if (Status lines = ReadSettingLines(read->text, file.name, file.lines); !lines) {
    return tl::unexpected(lines.error());
  }
  return file;
}

// Works in two passes: the first checks every line, the second changes `given`. A mistake on the
// last line therefore leaves `given` as it was.
Status ApplySettings(const std::vector<SettingLine>& lines, const SettingFilter& applies,
                     GivenOptions& given) {
  struct Setting {
    size_t row;
    const SettingLine* line;
  };
  std::vector<Setting> settings;
  // The line each option was first set on, by table row; 0 can mean "not yet" because line numbers
  // start at 1.
  std::vector<int> firstLine(kOptionCount, 0);
  for (const SettingLine& line : lines) {
    const size_t row = OptionIndex(line.name);
    if (row == kNoOption) {
      return UsageError(
          At(given.settingsFile, line.line, "there is no option --" + Printable(line.name)));
    }
    const OptionRow& option = kOptionTable[row];
    const std::string named = "--" + line.name + ": ";
    if (!option.inSettings) {
      return UsageError(At(given.settingsFile, line.line,
                           "--" + line.name + " cannot be set in a configuration file"));
    }
    // Each line is checked as its option checks a value, whether or not the
    // run uses it: the command line's, another host's and one whose needs
    // are not given alike.
    if (firstLine[row] != 0) {
      return UsageError(At(
          given.settingsFile, line.line,
          named + "given more than once (first on line " + std::to_string(firstLine[row]) + ")"));
    }
    firstLine[row] = line.line;
    if (!TakesValue(option)) {
      if (line.value != "true" && line.value != "false") {
        return UsageError(
            At(given.settingsFile, line.line, "--" + line.name + " takes true or false"));
      }
    } else if (line.value.empty()) {
      return UsageError(At(given.settingsFile, line.line, named + "the value is empty"));
    } else {
      // A scratch Options: the value is stored here only to have it checked, and the result is
      // dropped.
      Options checked;
      if (Status stored = StoreValue(option, line.value, checked); !stored) {
        return Within(At(given.settingsFile, line.line, named), stored.error());
      }
    }
    settings.push_back(Setting{row, &line});
  }
  // Settings are taken in table order, not file order, because `applies` is handed `given` as
  // filled so far. A setting whose use hangs on another option thus gets the same answer wherever
  // its line stands in the file.
  std::stable_sort(settings.begin(), settings.end(),
                   [](const Setting& a, const Setting& b) { return a.row < b.row; });
  for (const Setting& setting : settings) {
    const SettingLine& line = *setting.line;
    if (given.Given(setting.row) || !applies(setting.row, line.value, given)) continue;
    const bool takesValue = TakesValue(kOptionTable[setting.row]);
    // "false" leaves the option ungiven, the same as having no line for it.
    if (!takesValue && line.value == "false") continue;
    given[setting.row] = GivenOption{1, takesValue ? line.value : std::string(), line.line};
  }
  return {};
}

// Walks the whole table, so options that were not given appear too, each under its help text.
Result<std::string> WriteConfigText(const GivenOptions& given, HostId host) {
  std::string out =
      "# orbilux settings: one long option a line, as name = value; the command line\n"
      "# wins over them. Options without a value are commented out.\n";
  for (size_t row = 0; row < kOptionCount; ++row) {
    const OptionRow& option = kOptionTable[row];
    if (!option.inSettings) continue;
    out += "\n# ";
    out += OptionHelp(option);
    out += '\n';
    const std::string name(option.name);
    // Host flags follow the `host` passed in, not what was given, so the file names the host in
    // effect even if no flag chose it.
    if (const auto* named = std::get_if<HostFlag>(&option.target)) {
      out += name + (named->host == host ? "=true\n" : "=false\n");
    } else if (!TakesValue(option)) {
      out += name + (given.Given(row) ? "=true\n" : "=false\n");
    } else if (!given.Given(row)) {
      // Left as a comment because ApplySettings refuses an empty value.
      out += "# " + name + " =\n";
    } else if (const std::optional<std::string> value = WrittenValue(option, given[row].value)) {
      out += name + "=" + *value + "\n";
    } else {
      // Fails as a whole rather than leaving the option out, which would give a file that silently
      // differs from the settings in effect.
      return UsageError("--" + name +
                        ": cannot be written as a setting (--write-config): a line break or "
                        "both kinds of quote");
    }
  }
  return out;
}

}  // namespace orbilux
