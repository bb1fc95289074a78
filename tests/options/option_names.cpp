// Prints every option of the table as the command line takes it, one a line
// ("--window", and "-h" beside "--help"): what the manual page must describe.
// With --hosts, each long name is followed by the hosts its row is for
// ("--cells terminal"), and the short names are left out.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "options/option_table.h"

int main(int argc, char** argv) {
  using orbilux::Hosts;
  const bool hosts = argc > 1 && std::strcmp(argv[1], "--hosts") == 0;
  for (const orbilux::OptionRow& row : orbilux::kOptionTable) {
    std::printf("--%.*s", static_cast<int>(row.name.size()), row.name.data());
    if (hosts) {
      std::string names;
      const Hosts of = orbilux::RowHosts(row);
      for (size_t host = 0; host < orbilux::kHostCount; ++host) {
        const std::string_view flag = orbilux::kHostTable[host].flag;
        if (flag.empty() || !of.Holds(orbilux::HostId{static_cast<uint8_t>(host)})) continue;
        if (!names.empty()) names += ',';
        names += flag;
      }
      std::printf(" %s\n", names.c_str());
      continue;
    }
    std::printf("\n");
    if (row.shortName != '\0') std::printf("-%c\n", row.shortName);
  }
  return 0;
}
