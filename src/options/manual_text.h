// The parts of the manual page, orbilux(6), made from the tables at build
// time, as --help is: the list of hosts from the table of hosts, the OPTIONS
// section from the table of options, and the outputs' entry of FILES from the
// table of outputs.
#pragma once

#include <string>
#include <string_view>

namespace orbilux {

// The body of OPTIONS in man(7): a subsection per group of --help, a .TP
// entry per option of this build with its value named as --help names it,
// and what is said of a group as a whole.
std::string ManualOptions();

// The DESCRIPTION's list of the hosts the command line names, a .TP entry
// each, from the table of hosts.
std::string ManualHosts();

// The entry of FILES for the files the outputs' options name.
std::string ManualOutputFiles();

// `text` of the table's manual markup (see OptionRow::manual) as man(7)
// lines; {default} becomes `userDefault`, as the system names it.
std::string ManualLines(std::string_view text, std::string_view userDefault = {});

}  // namespace orbilux
