#include "config/config_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/user_folder.h"

namespace orbilux {

namespace {

std::string At(const std::string& name, int line, const std::string& why) {
  return name + ":" + std::to_string(line) + ": " + why;
}

// The option takes no value of its own: a flag.
bool IsFlag(const CLI::Option& option) { return option.get_expected_min() == 0; }

// Set, and for a flag set to true: "window = false" asks for no window.
bool Given(const CLI::Option& option) {
  if (option.count() == 0) return false;
  if (!IsFlag(option)) return true;
  try {
    return option.as<bool>();
  } catch (const CLI::ParseError&) {
    return true;
  }
}

// True if what is set rules the option out: it excludes an option that was
// given, or needs one that was not.
bool RuledOut(const CLI::Option& option) {
  for (const CLI::Option* other : option.get_excludes()) {
    if (Given(*other)) return true;
  }
  for (const CLI::Option* other : option.get_needs()) {
    if (!Given(*other)) return true;
  }
  return false;
}

}  // namespace

std::string DefaultConfigPath(const char* xdgConfigHome, const char* home) {
  return UserFile(xdgConfigHome, home, ".config", "orbilux.conf");
}

std::string ReadConfigLines(std::string_view text, const std::string& name,
                            std::vector<ConfigLine>& lines) {
  const CLI::ConfigINI reader;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    ++number;
    CLI::detail::trim(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') return At(name, number, "sections are not used: " + line);
    if (line.find('=') == std::string::npos) {
      return At(name, number, "not a setting (name = value): " + line);
    }
    // One line at a time, so every setting keeps its line number.
    std::istringstream one(line);
    for (CLI::ConfigItem& item : reader.from_config(one)) {
      if (item.name.empty() || !item.parents.empty()) {
        return At(name, number, "not a setting (name = value): " + line);
      }
      lines.push_back(ConfigLine{number, std::move(item)});
    }
  }
  return {};
}

std::string ApplyConfigLines(CLI::App& app, const std::vector<ConfigLine>& lines,
                             const std::string& name, const SettingApplies& applies,
                             std::vector<AppliedSetting>* applied) {
  struct Setting {
    CLI::Option* option;
    const ConfigLine* line;
    size_t rank;  // the option's place among the app's options
  };
  const std::vector<CLI::Option*> declared = app.get_options();
  std::vector<Setting> settings;
  for (const ConfigLine& line : lines) {
    const CLI::ConfigItem& item = line.item;
    CLI::Option* option =
        item.name.front() == '-' ? nullptr : app.get_option_no_throw("--" + item.name);
    if (option == nullptr || option->get_lnames().empty()) {
      return At(name, line.line, "there is no option --" + item.name);
    }
    if (!option->get_configurable()) {
      return At(name, line.line, "--" + item.name + " cannot be set in a configuration file");
    }
    const auto rank =
        static_cast<size_t>(std::find(declared.begin(), declared.end(), option) - declared.begin());
    settings.push_back(Setting{option, &line, rank});
  }
  // Whether a setting applies can depend on another one (the host, the key
  // script), so they are given in the order the options were declared, not
  // the file's; the first line for an option stays the one that counts.
  std::stable_sort(settings.begin(), settings.end(),
                   [](const Setting& a, const Setting& b) { return a.rank < b.rank; });
  for (const Setting& setting : settings) {
    CLI::Option* option = setting.option;
    const ConfigLine& line = *setting.line;
    const CLI::ConfigItem& item = line.item;
    if (option->count() > 0) continue;
    if (applies ? !applies(*option) : RuledOut(*option)) continue;
    if (IsFlag(*option)) {
      const std::string value = item.inputs.size() == 1 ? item.inputs.front() : std::string();
      if (value != "true" && value != "false") {
        return At(name, line.line, "--" + item.name + " takes true or false");
      }
      if (value == "false") continue;
    }
    try {
      for (const std::string& input : item.inputs) option->add_result(input);
      option->run_callback();
    } catch (const CLI::ParseError& error) {
      return At(name, line.line, error.what());
    }
    if (applied != nullptr) applied->push_back(AppliedSetting{option, line.line});
  }
  return {};
}

std::string LoadConfigFile(CLI::App& app, const std::string& path, const SettingApplies& applies,
                           std::vector<AppliedSetting>& applied, std::string& name) {
  const bool given = !path.empty();
  name = given ? path : DefaultConfigPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (name.empty()) return {};
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    if (!given && errno == ENOENT) return {};
    return "cannot read the configuration " + name + ": " + std::strerror(errno);
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return "cannot read the configuration " + name + ": " + std::strerror(errno);
  std::vector<ConfigLine> lines;
  std::string why = ReadConfigLines(text, name, lines);
  if (why.empty()) why = ApplyConfigLines(app, lines, name, applies, &applied);
  return why;
}

std::string WriteConfigText(const CLI::App& app) {
  const std::string text = app.config_to_str(true, true);
  // Options without a value come out as name="" or not at all; an empty
  // value is no value, so it is shown commented out.
  std::string out =
      "# orbilux settings: one long option a line, as name = value; the command line\n"
      "# wins over them. Options without a value are commented out.\n";
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line == "#" || line == "# ") continue;  // an application without a description
    const size_t equals = line.find('=');
    if (equals != std::string::npos && line.front() != '#' &&
        line.compare(equals + 1, std::string::npos, "\"\"") == 0) {
      line = "# " + line.substr(0, equals) + " =";
    }
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace orbilux
