// The settings file: any long option as a "name = value" line, read with
// CLI11's own configuration reader. The command line wins over the file, and
// a line for an option the chosen run does not use (one that excludes an
// option given, or needs one not given) is passed over, so one file can
// serve the window, the terminal and headless runs alike.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orbilux {

// $XDG_CONFIG_HOME/orbilux/orbilux.conf, else $HOME/.config/orbilux/orbilux.conf;
// empty when neither is known. nullptr or empty: unset.
std::string DefaultConfigPath(const char* xdgConfigHome, const char* home);

struct ConfigLine {
  int line = 0;  // 1-based
  CLI::ConfigItem item;
};

// The settings of a file's text, each with its line. Returns an empty text or
// "NAME:LINE: why" for the first line that is no setting.
std::string ReadConfigLines(std::string_view text, const std::string& name,
                            std::vector<ConfigLine>& lines);

// Whether a setting is for the run the command line asks for; empty: the
// options' own excludes and needs decide.
using SettingApplies = std::function<bool(const CLI::Option&)>;

// A setting given to an option, and its line.
struct AppliedSetting {
  const CLI::Option* option = nullptr;
  int line = 0;
};

// Gives each setting to its option of `app`, already parsed from the command
// line, unless the command line set it or the option does not apply (see
// above); a flag set to false is left as it is. Returns an empty text or
// "NAME:LINE: why" for the first setting that names no option or whose value
// the option refuses. `applied`, if given, receives the settings given.
std::string ApplyConfigLines(CLI::App& app, const std::vector<ConfigLine>& lines,
                             const std::string& name, const SettingApplies& applies = {},
                             std::vector<AppliedSetting>* applied = nullptr);

// Reads and applies the settings file: `path` if given (it must exist), else
// the default one if there is one. Returns an empty text or why not, as
// "NAME:LINE: why" for a bad line; `name` receives the file's name.
std::string LoadConfigFile(CLI::App& app, const std::string& path, const SettingApplies& applies,
                           std::vector<AppliedSetting>& applied, std::string& name);

// The settings of `app` now, as a file ApplyConfigLines reads back: every
// configurable option with its description as a comment; options without a
// value are left commented out.
std::string WriteConfigText(const CLI::App& app);

}  // namespace orbilux
