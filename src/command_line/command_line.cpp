/*
 * Turns the argument words into a checked CommandLine, or an error that says what is wrong.
 * Attached values are checked first, then CLI11 splits the words and their counts and values go
 * into given_, indexed by table row. Help, version and link requests return at that point.
 * Otherwise the settings file is merged into the same given_, Options are filled from it, the
 * remembered window state is laid over them, and the host and the option combinations are checked.
 * The order matters, since each step reads what the earlier ones left in given_ or in the options.
 */
#include "command_line/command_line.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "common/printable_text.h"
#include "config/config_file.h"
#include "config/user_files.h"
#include "config/window_memory.h"
#include "keys/output_file.h"
#include "options/given_options.h"
#include "options/option_rules.h"
#include "options/option_table.h"
#include "os/os.h"

namespace orbilux {

namespace {

// Rows of the option table, found at compile time; the same index serves kOptionTable, cli_ and
// given_.
constexpr size_t kHelp = OptionNamed("help");
constexpr size_t kVersion = OptionNamed("version");
constexpr size_t kLink = OptionNamed("link");
constexpr size_t kConfig = OptionNamed("config");
constexpr size_t kWriteConfig = OptionNamed("write-config");
constexpr size_t kScale = OptionNamed("scale");
constexpr size_t kFullscreen = OptionNamed("fullscreen");

// The option CLI11 names at the start of its message ("--scale: 1 required").
std::string NamedOption(std::string_view message) {
  // The search stops at the first colon or space, whichever comes first, so "--scale: 1 required"
  // gives "--scale". A message that does not start with a dash gives an empty string.
  const size_t end = message.find_first_of(": ");
  const std::string_view name = message.substr(0, end);
  return name.starts_with("-") ? std::string(name) : std::string();
}

// The table's options on CLI11, which splits the words; what they mean is
// the table's.
class Parser {
 public:
  Parser();
  Result<CommandLine> Parse(int argc, const char* const* argv);

 private:
  Status CheckAttachedValues(int argc, const char* const* argv) const;
  Status ParseWords(int argc, const char* const* argv);
  Status ReadSettings();
  void RememberWindow(Options& options, std::vector<std::string>& warnings) const;

  CLI::App app_;
  // One pointer per table row; the options themselves belong to app_.
  std::array<CLI::Option*, kOptionCount> cli_{};
  GivenOptions given_;
};

Parser::Parser() {
  // Drops CLI11's built-in help option, which would clash with the table's own "help" row.
  app_.set_help_flag();
  // Unknown words then stay in remaining() instead of throwing, and ParseWords words the error for
  // them.
  app_.allow_extras();
  for (size_t row = 0; row < kOptionCount; ++row) {
    const OptionRow& option = kOptionTable[row];
    std::string names;
    // CLI11 takes both spellings in one string: a short name s and the name scale would give
    // "-s,--scale".
    if (option.shortName != '\0') names = {'-', option.shortName, ','};
    names += "--";
    names += option.name;
    // take_all keeps every occurrence of a repeated option where CLI11 would otherwise throw, so
    // count shows the repeats. A flag with an attached value is made an error.
    cli_[row] = TakesValue(option) ? app_.add_option(names)->take_all()->expected(1)
                                   : app_.add_flag(names)->disable_flag_override();
  }
}

Result<CommandLine> Parser::Parse(int argc, const char* const* argv) {
  if (Status checked = CheckAttachedValues(argc, argv); !checked) {
    return tl::unexpected(checked.error());
  }
  if (Status parsed = ParseWords(argc, argv); !parsed) return tl::unexpected(parsed.error());
  CommandLine line;
  // Help wins over version, and both return before the settings file is read, so a broken file
  // cannot block them. A mistake in the words themselves has already been reported by then.
  if (given_.Given(kHelp)) {
    line.action = CommandLine::Action::Help;
    return line;
  }
  if (given_.Given(kVersion)) {
    line.action = CommandLine::Action::Version;
    return line;
  }
  if (given_.Given(kLink)) {
    for (size_t row = 0; row < kOptionCount; ++row) {
      if (row != kLink && given_.Given(row)) {
        return UsageError("--link: cannot go with --" + std::string(kOptionTable[row].name) +
                          " (it only prints a link)");
      }
    }
    line.action = CommandLine::Action::PrintLink;
    line.linkSource = given_[kLink].value;
    return line;
  }
  // The settings file fills in what the command line left; the window's
  // remembered state yields to the command line only.
  if (Status read = ReadSettings(); !read) return tl::unexpected(read.error());
  Options& options = line.options;
  if (Status filled = FillOptions(given_, options); !filled) return tl::unexpected(filled.error());
  // Runs after FillOptions, because rememberWindow is itself an option and the remembered state
  // has to overwrite what the settings file gave.
  if (options.rememberWindow) RememberWindow(options, line.warnings);
  const HostChoice host = ChooseHost(given_);
  options.host = host.host;
  if (Status fits = CheckCombinations(given_, host); !fits) return tl::unexpected(fits.error());
  // Comes last, so settings text is made only from options that passed every check.
  if (given_.Given(kWriteConfig)) {
    Result<std::string> text = WriteConfigText(given_, options.host);
    if (!text) return tl::unexpected(text.error());
    line.action = CommandLine::Action::WriteConfig;
    line.settingsText = std::move(*text);
  }
  return line;
}

// "--flag=x" and "--option=" are refused here: CLI11 would take the word after
// an empty "--option=" as its value.
Status Parser::CheckAttachedValues(int argc, const char* const* argv) const {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    const size_t equals = argument.find('=');
    if (!argument.starts_with("--") || equals == std::string_view::npos) continue;
    // For "--scale=3" the equals sign is at 7, so the name is the 5 characters from 2. The leading
    // dashes put equals at 2 or later, so the subtraction cannot wrap.
    const std::string_view name = argument.substr(2, equals - 2);
    const size_t row = OptionIndex(name);
    // An unknown name is left for ParseWords to report.
    if (row == kNoOption) continue;
    if (!TakesValue(kOptionTable[row])) {
      return UsageError("--" + std::string(name) + ": takes no value");
    }
    if (equals + 1 == argument.size()) {
      return UsageError("--" + std::string(name) + ": the value is empty");
    }
  }
  return {};
}

Status Parser::ParseWords(int argc, const char* const* argv) {
  try {
    app_.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Only a missing value or a value given to a flag get this far.
    const std::string message = error.what();
    const std::string option = NamedOption(message);
    if (option.empty()) return UsageError(Printable(message, 200));
    if (message.find("flag override") != std::string::npos) {
      return UsageError(option + ": takes no value");
    }
    return UsageError(option + ": needs a value");
  }
  // After "--" every word is an argument, none an option.
  std::vector<std::string> extra = app_.remaining();
  // A "--" counts only at the front: in "foo -- bar" the word foo is the one reported, and a lone
  // "--" leaves nothing to report.
  const bool afterDashes = !extra.empty() && extra.front() == "--";
  if (afterDashes) extra.erase(extra.begin());
  if (!extra.empty()) {
    const std::string& first = extra.front();
    // A single "-" is treated as an argument. The quoted name stops at the equals sign, so an
    // unknown "--foo=3" is reported as "--foo".
    if (!afterDashes && first.size() > 1 && first.front() == '-') {
      return UsageError("unrecognized option " + Quoted(first.substr(0, first.find('='))) +
                        " (--help lists them)");
    }
    return UsageError("unexpected argument " + Quoted(first) + " (options start with --)");
  }
  for (size_t row = 0; row < kOptionCount; ++row) {
    const CLI::Option& option = *cli_[row];
    given_[row].count = static_cast<int>(option.count());
    if (option.count() > 0 && TakesValue(kOptionTable[row])) {
      // The last occurrence supplies the value, while count still tells how many there were.
      given_[row].value = option.results().back();
    }
  }
  return {};
}

Status Parser::ReadSettings() {
  if (given_[kConfig].count > 1) return UsageError("--config: given more than once");
  // An empty value given as a separate word has no equals sign, so CheckAttachedValues lets it
  // through to here.
  if (given_.Given(kConfig) && given_[kConfig].value.empty()) {
    return UsageError("--config: the value is empty");
  }
  Result<SettingsFile> file = ReadSettingsFile(given_[kConfig].value);
  if (!file) return tl::unexpected(file.error());
  // What goes to standard output would be written over the settings (with
  // "> FILE" the shell has emptied them already): refused as one file named
  // for two purposes is.
  if (!file->name.empty() && IsStandardOutputFile(file->name)) {
    const std::string why = "standard output is the settings file " + QuotedPath(file->name);
    if (!given_.Given(kWriteConfig)) return UsageError(why);
    return UsageError("--write-config: " + why + " (write to another file, then move it there)");
  }
  given_.settingsFile = file->name;
  return ApplySettings(file->lines, SettingApplies, given_);
}

void Parser::RememberWindow(Options& options, std::vector<std::string>& warnings) const {
  options.windowMemoryFile = os::UserFile(kWindowMemoryFile.folder, kWindowMemoryFile.name);
  const Result<WindowMemory> read = ReadWindowMemory(options.windowMemoryFile);
  // An unreadable memory file is only a warning; the defaults of WindowMemory are used instead.
  if (!read) warnings.push_back(read.error().message);
  const WindowMemory memory = read.value_or(WindowMemory{});
  const bool scaleGiven = given_.OnCommandLine(kScale);
  const bool fullscreenGiven = given_.OnCommandLine(kFullscreen);
  // Either option on the command line discards the remembered size, but --scale alone still lets
  // the remembered fullscreen state apply below.
  if (!scaleGiven && !fullscreenGiven) {
    options.windowWidth = memory.width;
    options.windowHeight = memory.height;
  }
  if (!fullscreenGiven && memory.fullscreenKnown) options.fullscreen = memory.fullscreen;
}

}  // namespace

Result<CommandLine> ParseCommandLine(int argc, const char* const* argv) {
  // A new Parser for each call, so no counts or values carry over from an earlier one.
  Parser parser;
  return parser.Parse(argc, argv);
}

}  // namespace orbilux
