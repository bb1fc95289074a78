#include "hosts/terminal/terminal_stats.h"

#include <gtest/gtest.h>

#include <vector>

namespace orbilux {
namespace {

TEST(TerminalStats, MedianBytesOverWrittenFramesOrOverAll) {
  struct Case {
    int presented;                // graphics frames presented
    std::vector<size_t> written;  // the bytes of those that were written
    size_t medianWritten, medianAll;
  };
  const Case cases[] = {
      {0, {}, 0, 0},
      {3, {100, 10, 50}, 50, 50},
      // Most frames changed nothing: over all frames the median is 0.
      {5, {100, 200}, 100, 0},
      {4, {7, 7, 9}, 7, 7},
      // Frames beyond the histogram count at its end.
      {1, {1u << 20}, (1u << 16) - 1, (1u << 16) - 1},
  };
  for (const Case& c : cases) {
    TerminalStats stats;
    for (int i = 0; i < c.presented; ++i) stats.Presented();
    for (size_t bytes : c.written) stats.Written(bytes);
    EXPECT_EQ(stats.MedianBytes(false), c.medianWritten) << c.presented;
    EXPECT_EQ(stats.MedianBytes(true), c.medianAll) << c.presented;
  }
}

}  // namespace
}  // namespace orbilux
