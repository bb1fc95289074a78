// Prints every row of the table of outputs, one a line: its option, whether
// it may write to standard output ("stdout" or "file"), and the endings its
// files claim ("--record stdout .gif"). What the row test runs the program
// with.
#include "outputs/output_rows.h"

#include <cstdio>

int main() {
  for (const orbilux::OutputRow& row : orbilux::kOutputRows) {
    std::printf("--%.*s %s", static_cast<int>(row.option.size()), row.option.data(),
                row.standardOutput ? "stdout" : "file");
    for (const std::string_view& ending : row.endings) {
      if (!ending.empty()) std::printf(" %.*s", static_cast<int>(ending.size()), ending.data());
    }
    std::printf("\n");
  }
  return 0;
}
