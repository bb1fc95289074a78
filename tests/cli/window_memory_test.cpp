#include "config/window_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/printable_text.h"

namespace orbilux {
namespace {

namespace fs = std::filesystem;

TEST(WindowMemory, WrittenStateReadsBackAndBadLinesAreLeftOut) {
  const fs::path dir = fs::path(::testing::TempDir()) / "window_memory_test";
  fs::remove_all(dir);
  const std::string path = (dir / "deeper" / "window.conf").string();
  const WindowMemory kept{1234, 777, true, true};
  ASSERT_TRUE(WriteWindowMemory(path, kept));
  EXPECT_EQ(ReadWindowMemory(path), kept);

  struct Case {
    const char* text;
    WindowMemory read;
  };
  const Case cases[] = {
      {"width = 800\nheight = 600\n", {800, 600, false, false}},
      {"width = 800\n", {0, 0, false, false}},  // half a size is none
      {"width = -5\nheight = 600\nfullscreen = true\n", {0, 0, true, true}},
      {"width = 99999999\nheight = 600\n", {0, 0, false, false}},
      {"fullscreen = perhaps\nwidth = 640\nheight = 480\n", {640, 480, false, false}},
      {"garbage\n", {0, 0, false, false}},
  };
  for (const Case& c : cases) {
    std::ofstream(path) << c.text;
    EXPECT_EQ(ReadWindowMemory(path), c.read) << c.text;
  }
  EXPECT_EQ(ReadWindowMemory((dir / "none.conf").string()), WindowMemory{});
  fs::remove_all(dir);
}

// The file is put in place whole, through a link to the file it names; a
// folder in its place is refused and left as it is.
TEST(WindowMemory, IsWrittenWholeOrNotAtAll) {
  const fs::path dir = fs::path(::testing::TempDir()) / "window_memory_write_test";
  fs::remove_all(dir);
  fs::create_directories(dir / "kept");
  std::ofstream(dir / "kept.conf") << "width = 1\nheight = 1\n";
  const WindowMemory memory{900, 700, false, true};
#ifdef _WIN32
  // Windows' links need a privilege users have not: the file itself.
  const fs::path link = dir / "kept.conf";
  const int files = 2;
#else
  // A link is followed: the file it names is replaced, not the link.
  const fs::path link = dir / "window.conf";
  fs::create_symlink("kept.conf", link);
  const int files = 3;
#endif
  ASSERT_TRUE(WriteWindowMemory(link.string(), memory));
#ifndef _WIN32
  EXPECT_TRUE(fs::is_symlink(link));
#endif
  EXPECT_EQ(ReadWindowMemory((dir / "kept.conf").string()), memory);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), files)
      << "a temporary file was left";

  const Status refused = WriteWindowMemory((dir / "kept").string(), memory);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "cannot write the remembered window " +
                                         PrintablePath((dir / "kept").string()) +
                                         ": Is a directory");
  EXPECT_TRUE(fs::is_directory(dir / "kept"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orbilux
