/*
 * Checks that OutputFile leaves its target alone until Commit. Until then a second file stands in
 * the same directory, which is gone after a commit and equally when the object is destroyed
 * without one. The first write error is kept and returned by later calls.
 */
#include "platform/replay/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orbilux {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t FilesIn(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(OutputFile, TheTargetChangesOnlyWhenCommitted) {
  const fs::path dir = fs::path(::testing::TempDir()) / "output_file_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "out.txt";
  // The temporary stream closes at the end of the statement, so the text is in the file before
  // Open.
  std::ofstream(target) << "earlier";

  {
    OutputFile discarded;
    ASSERT_EQ(discarded.Open(target.string(), "the test output"), "");
    ASSERT_TRUE(discarded.Write("later", 5));
    // Finish reports success yet changes nothing at the target; only Commit does that.
    ASSERT_EQ(discarded.Finish(), "");
    EXPECT_EQ(Contents(target), "earlier");
    EXPECT_EQ(FilesIn(dir), 2u);  // the target and the file beside it
  }                               // never committed: discarded
  EXPECT_EQ(Contents(target), "earlier");
  EXPECT_EQ(FilesIn(dir), 1u);

  OutputFile committed;
  ASSERT_EQ(committed.Open(target.string(), "the test output"), "");
  ASSERT_TRUE(committed.Write("later", 5));
  ASSERT_EQ(committed.Commit(), "");
  EXPECT_EQ(Contents(target), "later");
  EXPECT_EQ(FilesIn(dir), 1u);
  fs::remove_all(dir);
}

TEST(OutputFile, TheFirstFailedWriteEndsTheOutput) {
  OutputFile full;
  ASSERT_EQ(full.Open("/dev/full", "the test output"), "");
  const std::string block(1 << 17, 'x');  // more than the buffer holds
  EXPECT_FALSE(full.Write(block.data(), block.size()));
  EXPECT_EQ(full.Failure(), "cannot write the test output /dev/full: No space left on device");
  // One byte would fit in an empty buffer, so false here shows that the earlier failure is
  // remembered.
  EXPECT_FALSE(full.Write("x", 1));
  EXPECT_EQ(full.Commit(), full.Failure());
}

}  // namespace
}  // namespace orbilux
