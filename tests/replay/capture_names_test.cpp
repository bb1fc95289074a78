/*
 * Checks where picture captures are put and what they are called. CaptureFolder picks the
 * directory and CaptureFileName builds the name from a time and an attempt number;
 * ClaimCaptureFile works on the disk, making the folder and returning the path of a file that was
 * not there before.
 */
#include "platform/replay/capture_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orbilux {
namespace {

namespace fs = std::filesystem;

TEST(CaptureNames, FolderFollowsThePicturesDirectoryElseHome) {
  struct Case {
    const char* pictures;
    const char* home;
    std::string folder;
  };
  const Case cases[] = {
      {"/data/pics", "/home/ann", "/data/pics/orbilux"},
      {nullptr, "/home/ann", "/home/ann/Pictures/orbilux"},
      {"", "/home/ann", "/home/ann/Pictures/orbilux"},
      {nullptr, nullptr, ""},
      {"", "", ""},
      // A relative folder would be another one in every working directory.
      {"Pictures", "/home/ann", "/home/ann/Pictures/orbilux"},
      {"./pics", nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaptureFolder(c.pictures, c.home), c.folder)
        << (c.pictures ? c.pictures : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST(CaptureNames, NamesCarryTheDateAndTimeAndTheAttempt) {
  std::tm time{};
  // tm_year counts from 1900 and tm_mon from 0, so month 11 must print as 12. Attempt 1 adds no
  // suffix; later ones append their number.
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

TEST(CaptureNames, ClaimingMakesTheFolderAndNeverReplacesAFile) {
  const fs::path folder = fs::path(::testing::TempDir()) / "capture_names_test" / "deep";
  // A folder left by an earlier run would hide whether claiming creates both missing levels.
  fs::remove_all(folder.parent_path());
  // One fixed time gives all three claims the same date and time, so only the attempt number can
  // keep them apart.
  const std::time_t when = 1'800'000'000;
  const Result<std::string> first = ClaimCaptureFile(folder.string(), when, "png");
  ASSERT_TRUE(first) << first.error().message;
  { std::ofstream(*first) << "kept"; }
  const Result<std::string> second = ClaimCaptureFile(folder.string(), when, "png");
  const Result<std::string> third = ClaimCaptureFile(folder.string(), when, "png");
  ASSERT_TRUE(second && third);
  EXPECT_NE(*second, *first);
  EXPECT_NE(*third, *second);
  EXPECT_EQ(fs::path(*second).extension(), ".png");
  std::ifstream in(*first);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
  // A folder that cannot be made is named, shown printable, with the reason.
  const Result<std::string> refused = ClaimCaptureFile("/proc/orbilux-\x1B[2J", when, "png");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::Failure);
  // rfind from position 0 tests for a prefix; the system's own reason after the colon is left
  // open. The escape byte must come out as the four characters \x1B.
  EXPECT_EQ(refused.error().message.rfind("cannot make the folder /proc/orbilux-\\x1B[2J: ", 0), 0u)
      << refused.error().message;
  fs::remove_all(folder.parent_path());
}

}  // namespace
}  // namespace orbilux
