// Prints every option of the table as the command line takes it, one a line
// ("--window", and "-h" beside "--help"): what the manual page must describe.
// With --hosts, each long name is followed by the hosts its row is for
// ("--cells terminal"), and the short names are left out.
#include <cstdio>
#include <cstring>
#include <string>

#include "options/option_table.h"

int main(int argc, char** argv) {
  using orbilux::Hosts;
  const bool hosts = argc > 1 && std::strcmp(argv[1], "--hosts") == 0;
  for (const orbilux::OptionRow& row : orbilux::kOptionTable) {
    std::printf("--%.*s", static_cast<int>(row.name.size()), row.name.data());
    if (hosts) {
      std::string names;
      const Hosts of = orbilux::RowHosts(row);
      for (const auto& [host, name] :
           {std::pair{orbilux::kWindow, "window"}, std::pair{orbilux::kTerminal, "terminal"},
            std::pair{orbilux::kHeadless, "headless"}}) {
        if ((of & host).Empty()) continue;
        if (!names.empty()) names += ',';
        names += name;
      }
      std::printf(" %s\n", names.c_str());
      continue;
    }
    std::printf("\n");
    if (row.shortName != '\0') std::printf("-%c\n", row.shortName);
  }
  return 0;
}
