/*
 * Checks that output reaches its target only on commit, that the first write error sticks, and
 * that two options cannot name one file. The tests that touch real directories clear one of their
 * own under the test temp directory, fill it with known files and remove it at the end. Contents
 * and FilesIn look at the disk between steps, so the target's text and the files beside it are
 * both observed.
 */
#include "keys/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/printable_text.h"

namespace orbilux {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// directory_iterator skips "." and "..", so an empty directory counts 0 and a leftover file shows
// as one too many.
size_t FilesIn(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(OutputFile, TheTargetChangesOnlyWhenCommitted) {
  const fs::path dir = fs::path(::testing::TempDir()) / "output_file_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "out.txt";
  // The unnamed stream closes at the end of this statement, so the text is on disk before Open
  // runs.
  std::ofstream(target) << "earlier";

  {
    OutputFile discarded;
    ASSERT_TRUE(discarded.Open(target.string(), "the test output"));
    ASSERT_TRUE(discarded.Write("later", 5));
    ASSERT_TRUE(discarded.Finish());
    EXPECT_EQ(Contents(target), "earlier");
    EXPECT_EQ(FilesIn(dir), 2u);  // the target and the file beside it
  }                               // never committed: discarded
  EXPECT_EQ(Contents(target), "earlier");
  EXPECT_EQ(FilesIn(dir), 1u);

  OutputFile committed;
  ASSERT_TRUE(committed.Open(target.string(), "the test output"));
  ASSERT_TRUE(committed.Write("later", 5));
  ASSERT_TRUE(committed.Commit());
  EXPECT_EQ(Contents(target), "later");
  EXPECT_EQ(FilesIn(dir), 1u);
  fs::remove_all(dir);
}

TEST(OutputFile, TheFirstFailedWriteEndsTheOutput) {
  OutputFile full;
  // On Linux this device opens normally but fails each write for lack of space, so the error comes
  // from Write, not Open.
  ASSERT_TRUE(full.Open("/dev/full", "the test output"));
  const std::string block(1 << 17, 'x');  // more than the buffer holds
  EXPECT_FALSE(full.Write(block.data(), block.size()));
  const Status failed = full.Outcome();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, ErrorKind::Failure);
  EXPECT_EQ(failed.error().message,
            "cannot write the test output /dev/full: No space left on device");
  // One byte would fit in the buffer, yet it is refused: the earlier error stands, and Commit
  // repeats its message.
  EXPECT_FALSE(full.Write("x", 1));
  const Status committed = full.Commit();
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.error().message, failed.error().message);
}

TEST(OutputFile, OneFileNamedTwiceIsBadUsage) {
  const fs::path dir = fs::path(::testing::TempDir()) / "output_file_shared";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string keys = (dir / "run.keys").string();
  std::ofstream(keys) << "9 q\n";
  const std::string trace = (dir / "t.jsonl").string();
  const std::string screenshot = (dir / "s.png").string();
  // The path keeps its "." step, so it differs from trace as text but leads to the same file,
  // which does not exist yet.
  const std::string traceAgain = (dir / "." / "t.jsonl").string();
  struct Case {
    std::vector<NamedPath> outputs;
    std::string message;  // empty: allowed
  };
  const Case cases[] = {
      {{{"--trace", trace}, {"--screenshot", screenshot}}, ""},
      {{{"--trace", keys}},
       "--trace: " + QuotedPath(keys) + " is the same file as the key script (--keys)"},
      {{{"--trace", trace}, {"--record-keys", traceAgain}},
       "--record-keys: " + QuotedPath(traceAgain) + " is the same file as --trace"},
      {{{"--trace", "-"}, {"--record", "/dev/stdout"}},
       "--record: --trace already writes to standard output"},
  };
  for (const Case& c : cases) {
    const Status refused = RefuseSharedFiles(keys, c.outputs);
    if (c.message.empty()) {
      EXPECT_TRUE(refused) << refused.error().message;
      continue;
    }
    ASSERT_FALSE(refused) << c.message;
    EXPECT_EQ(refused.error().kind, ErrorKind::Usage);
    EXPECT_EQ(refused.error().message, c.message);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orbilux
