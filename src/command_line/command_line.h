// The command line: options to Options, by the table of options, and every
// mistake in it as one line that names the option and what is wrong with it.
#pragma once

#include <string>
#include <vector>

#include "common/error.h"
#include "options/help_text.h"
#include "run/options.h"

namespace orbilux {

struct CommandLine {
  enum class Action { Run, Help, Version, WriteConfig, PrintLink };
  Action action = Action::Run;
  Options options;
  std::string settingsText;  // WriteConfig: the settings in effect, as a settings file
  std::string linkSource;    // PrintLink (--link): the key script whose web page link to print
  // What the run goes on without, to be said on stderr (each one line).
  std::vector<std::string> warnings;
};

// Parses the arguments after the program's name, then the settings file
// (--config FILE, else the default one). A mistake is a usage error, as
// "OPTION: why" where an option is at fault, "FILE:LINE: why" where a setting
// of the file is.
Result<CommandLine> ParseCommandLine(int argc, const char* const* argv);

}  // namespace orbilux
