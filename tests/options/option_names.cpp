// Prints every option of the table as the command line takes it, one a line
// ("--window", and "-h" beside "--help"): what the manual page must describe.
#include <cstdio>

#include "options/option_table.h"

int main() {
  for (const orbilux::OptionRow& row : orbilux::kOptionTable) {
    std::printf("--%.*s\n", static_cast<int>(row.name.size()), row.name.data());
    if (row.shortName != '\0') std::printf("-%c\n", row.shortName);
  }
  return 0;
}
