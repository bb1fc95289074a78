/*
 * Checks that a read with a byte limit gives the whole content or a refusal with its reason. The
 * tables pair a source with the expected text or message, and Check compares that with the result.
 * ReadBounded takes a path and turns away folders, pipes and devices; ReadBoundedFrom takes an
 * open descriptor and accepts pipes and devices under the same limit. The fixture makes and
 * removes the folder in which the file tests put their sources.
 */
#include "common/bounded_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>

namespace orbilux {
namespace {

namespace fs = std::filesystem;

// The limit is inclusive: 8 bytes are read, 9 are refused.
constexpr size_t kLimit = 8;

struct Case {
  const char* name;
  std::string path;
  std::string text;     // what is read, when it is
  std::string refusal;  // why not, else empty
};

// The ASSERT macros return from this function alone, so a failed case does not stop the caller's
// loop over the others.
void Check(const Case& c, const Result<std::string>& read) {
  if (c.refusal.empty()) {
    ASSERT_TRUE(read) << c.name << ": " << read.error().message;
    EXPECT_EQ(*read, c.text) << c.name;
    return;
  }
  ASSERT_FALSE(read) << c.name << " was read";
  EXPECT_EQ(read.error().kind, ErrorKind::Usage) << c.name;
  EXPECT_EQ(read.error().message, c.refusal) << c.name;
}

class BoundedRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder for each test: Windows removes none that another test is in.
    dir_ = fs::path(::testing::TempDir()) /
           ("bounded_read_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted run may have left; otherwise mkfifo would fail on an existing
    // name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string File(const char* name, const std::string& text) {
    // Binary mode keeps the byte count exact on Windows. The temporary stream closes at the end of
    // the statement, so the bytes are in the file before its path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST_F(BoundedRead, TakesOnlyRegularFilesWithinTheBound) {
#ifndef _WIN32
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#endif
  const Case cases[] = {
      {"regular", File("full", "12345678"), "12345678", ""},
      {"empty", File("empty", ""), "", ""},
      {"over by one byte", File("over", "123456789"), "", "it is larger than 8 bytes"},
      {"directory", dir_.string(), "", "it is a directory"},
#ifdef _WIN32
      {"device", "NUL", "", "it is a device"},
#else
      // Opened to wait for a writer, it would never return.
      {"named pipe without a writer", fifo, "", "it is a named pipe"},
      {"endless device", "/dev/zero", "", "it is a device"},
#endif
      {"missing", (dir_ / "none").string(), "", "No such file or directory"},
  };
  for (const Case& c : cases) Check(c, ReadBounded(c.path, kLimit));
}

// A file under /proc tells a size of 0: the bound holds on what is read.
TEST_F(BoundedRead, TheBoundHoldsOnWhatIsReadNotOnTheSizeTold) {
  const std::string status = "/proc/self/status";
  struct stat st {};
  // The test means something just where the file exists and its reported size is 0; elsewhere it
  // is skipped.
  if (stat(status.c_str(), &st) != 0 || st.st_size != 0) GTEST_SKIP() << "no /proc here";
  Check({"/proc file", status, "", "it is larger than 8 bytes"}, ReadBounded(status, kLimit));
}

TEST_F(BoundedRead, StandardInputMayBeAPipeOrADeviceButKeepsTheBound) {
  struct Stream {
    const char* name;
    std::string written;  // into a pipe, closed then
    bool endless;         // /dev/zero instead
    std::string refusal;
  };
  const Stream streams[] = {
      {"pipe within the bound", "12345678", false, ""},
      {"pipe over the bound", "123456789", false, "it is larger than 8 bytes"},
#ifndef _WIN32
      {"endless device", "", true, "it is larger than 8 bytes"},
#endif
  };
  for (const Stream& s : streams) {
    int fd = -1;
    if (s.endless) {
#ifndef _WIN32
      fd = open("/dev/zero", O_RDONLY | O_CLOEXEC);
#endif
    } else {
      int ends[2];
#ifdef _WIN32
      ASSERT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
#else
      ASSERT_EQ(pipe(ends), 0);
#endif
      // Nobody reads yet, but these few bytes fit in the pipe's buffer, so the write does not
      // block.
      ASSERT_EQ(write(ends[1], s.written.data(), static_cast<unsigned>(s.written.size())),
                static_cast<ssize_t>(s.written.size()));
      // With the write end closed, the reader meets the end of the data after the last byte
      // instead of waiting for more.
      close(ends[1]);
      fd = ends[0];
    }
    ASSERT_GE(fd, 0) << s.name;
    Check({s.name, "", s.written, s.refusal}, ReadBoundedFrom(fd, kLimit));
    close(fd);
  }
}

}  // namespace
}  // namespace orbilux
