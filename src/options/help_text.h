// The text --help shows, made from the table of options.
#pragma once

#include <string>

namespace orbilux {

// The options this build has, under their headings, with the keys and
// examples. No line is wider than 80 columns.
std::string HelpText();

}  // namespace orbilux
