// The command line: options to Options, and every mistake in it as one line
// that names the option and what is wrong with it.
#pragma once

#include <string>

#include "options.h"

namespace orbilux {

struct CommandLine {
  enum class Action { Run, Help, Version, PrintLink };
  Action action = Action::Run;
  Options options;
  std::string linkSource;  // --link: the key script whose web page link to print
};

// Parses the arguments after the program's name. Returns an empty text or the
// reason, as "OPTION: why" where an option is at fault.
[[nodiscard]] std::string ParseCommandLine(int argc, const char* const* argv, CommandLine& line);

// The text --help shows; no line is wider than 80 columns.
std::string HelpText();

}  // namespace orbilux
