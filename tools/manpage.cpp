// Makes the manual page from its template: the line ".\" HOSTS" becomes the
// list of hosts made from the table of hosts, ".\" OPTIONS" the OPTIONS
// section made from the table of options, and ".\" OUTPUT FILES" the entry
// of FILES for the outputs' files, from the table of outputs.
//   orbilux_manpage TEMPLATE PAGE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "options/manual_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orbilux_manpage TEMPLATE PAGE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "orbilux_manpage: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream page;
  int marks = 0;
  for (std::string line; std::getline(in, line);) {
    if (line == ".\\\" HOSTS") {
      page << orbilux::ManualHosts();
      ++marks;
    } else if (line == ".\\\" OPTIONS") {
      page << orbilux::ManualOptions();
      ++marks;
    } else if (line == ".\\\" OUTPUT FILES") {
      page << orbilux::ManualOutputFiles();
      ++marks;
    } else {
      page << line << '\n';
    }
  }
  if (marks != 3) {
    std::fprintf(stderr, "orbilux_manpage: %s lacks a mark of HOSTS, OPTIONS or OUTPUT FILES\n",
                 argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << page.str();
  out.close();
  if (!out) {
    std::fprintf(stderr, "orbilux_manpage: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
