#include "outputs/capture_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "keys/output_file.h"

namespace orbilux {
namespace {

namespace fs = std::filesystem;

TEST(CaptureNames, NamesCarryTheDateAndTimeAndTheAttempt) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 22;
  time.tm_hour = 14;
  time.tm_min = 3;
  time.tm_sec = 7;
  EXPECT_EQ(CaptureFileName(time, 1, "png"), "orbilux-2026-12-22-14-03-07.png");
  EXPECT_EQ(CaptureFileName(time, 2, "gif"), "orbilux-2026-12-22-14-03-07-2.gif");
  EXPECT_EQ(CaptureFileName(time, 12, "png"), "orbilux-2026-12-22-14-03-07-12.png");
}

// A claim names the first free name and makes nothing under it; a capture is
// put there whole, or under the next free name, and never replaces a file.
TEST(CaptureNames, ACaptureTakesAFreeNameCompleteAndNeverReplacesAFile) {
  const fs::path folder = fs::path(::testing::TempDir()) / "capture_names_test" / "deep";
  fs::remove_all(folder.parent_path());
  const std::time_t when = 1'800'000'000;
  const Result<std::string> first = ClaimCaptureFile(folder.string(), when, "png");
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(fs::exists(*first)) << "no empty file stands under the name";
  // Joined as the system joins a path (a backslash on Windows), as messages show it.
  EXPECT_EQ(*first, (folder / fs::path(*first).filename()).string());
  { std::ofstream(*first) << "kept"; }
  const Result<std::string> second = ClaimCaptureFile(folder.string(), when, "png");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, CaptureNameAttempt(*first, 2));
  EXPECT_EQ(fs::path(*second).extension(), ".png");

  // Two captures claimed the same name before either was written: the
  // second goes to the next free one, whole.
  const auto nameFor = [&](int attempt) { return CaptureNameAttempt(*second, attempt); };
  std::vector<std::string> placed;
  for (const char* bytes : {"one", "two"}) {
    OutputFile out;
    ASSERT_TRUE(out.Open(*second, "the screenshot"));
    ASSERT_TRUE(out.Write(bytes, 3));
    const Result<std::string> at = out.CommitAsNew(nameFor);
    ASSERT_TRUE(at) << at.error().message;
    placed.push_back(*at);
  }
  EXPECT_EQ(placed[0], *second);
  EXPECT_EQ(placed[1], CaptureNameAttempt(*second, 2));
  const auto text = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(text(*first), "kept");
  EXPECT_EQ(text(placed[0]), "one");
  EXPECT_EQ(text(placed[1]), "two");
  // Nothing else is left in the folder: no temporary file, no empty one.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);

  // A folder that cannot be made is named, shown printable, with the reason.
  const Result<std::string> refused = ClaimCaptureFile("/proc/orbilux-\x1B[2J", when, "png");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::Failure);
  EXPECT_EQ(refused.error().message.rfind("cannot make the folder /proc/orbilux-\\x1B[2J: ", 0), 0u)
      << refused.error().message;
  fs::remove_all(folder.parent_path());
}

TEST(CaptureNames, LaterAttemptsGoBeforeTheExtension) {
  EXPECT_EQ(CaptureNameAttempt("/p/orbilux-1.png", 1), "/p/orbilux-1.png");
  EXPECT_EQ(CaptureNameAttempt("/p/orbilux-1.png", 3), "/p/orbilux-1-3.png");
  EXPECT_EQ(CaptureNameAttempt("/p.d/shot", 2), "/p.d/shot-2");
}

}  // namespace
}  // namespace orbilux
