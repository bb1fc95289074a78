// The operating system's services, on the system the tests run on (POSIX, or
// Windows under Wine).
#include "os/os.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace orbilux {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps Windows from translating line ends. A file that cannot be opened reads as "",
// the same as an empty one, so the tests compare with text that is not empty.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a folder of its own, named after the test, so that files of one test cannot take
// a name another one expects to be free.
class OsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("os_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that was cut short may have left, since TearDown would not have run then;
    // a leftover "shot.png" would make the exclusive creation fail at its first call.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The stream is a temporary that closes at the end of its statement, so the text has been handed
  // to the system before the path is returned and a test may open or move the file at once.
  std::string Make(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }

  fs::path dir_;
};

TEST(OsPaths, SplitPathGivesTheFolderAndTheName) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  // A path without a separator gets the folder ".", so the folder can be used as it stands. A root
  // keeps its separator: "/x" gives "/", not "". On Windows "C:x" gives "C:", because that means
  // the drive's current folder, while "C:\" is its root.
  const Case cases[] = {
      {"x", ".", "x"},
      {"a/x", "a", "x"},
      {"/x", "/", "x"},
      {"/a/b/x.png", "/a/b", "x.png"},
      {"a/", "a", ""},
#ifdef _WIN32
      {"a\\x", "a", "x"},
      {"a/b\\x", "a/b", "x"},
      {"\\x", "\\", "x"},
      {"C:\\x", "C:\\", "x"},
      {"C:/x", "C:/", "x"},
      {"C:x", "C:", "x"},
      {"C:\\a\\x", "C:\\a", "x"},
#else
      {"a\\x", ".", "a\\x"},  // a backslash is part of a name
#endif
  };
  for (const Case& c : cases) {
    std::string folder, name;
    os::SplitPath(c.path, folder, name);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST(OsPaths, JoinedWithTheSystemsSeparator) {
  struct Case {
    const char* folder;
    const char* joined;
  };
#ifdef _WIN32
  // A separator is added only where it is needed. "C:" gets none, since "C:\x.png" would name a
  // file in the root instead of the drive's current folder.
  const Case cases[] = {{"C:\\Users\\ann", "C:\\Users\\ann\\x.png"},
                        {"C:\\", "C:\\x.png"},
                        {"C:", "C:x.png"},
                        {"a/", "a/x.png"}};
#else
  // The root and "a/" already end in a separator and must not get a second one.
  const Case cases[] = {{"/home/ann", "/home/ann/x.png"}, {"/", "/x.png"}, {"a/", "a/x.png"}};
#endif
  for (const Case& c : cases) EXPECT_EQ(os::JoinPath(c.folder, "x.png"), c.joined) << c.folder;
  EXPECT_EQ(os::LastSeparator("a/b.c/x"), 5U);
  EXPECT_EQ(os::LastSeparator("x.png"), std::string::npos);
  // In "a/b\x" the slash is at index 1 and the backslash at 3; the answer depends on whether the
  // system counts a backslash as a separator or as part of a name.
  EXPECT_EQ(os::LastSeparator("a/b\\x"), os::kBackslashSeparates ? 3U : 1U);
}

TEST_F(OsFiles, FactsTellFilesFromFoldersAndMissingOnes) {
  const std::string file = Make("f.txt", "x");
  // The facts come as an optional, so each result is asserted before it is dereferenced; an EXPECT
  // would go on and read an empty one.
  const std::optional<os::FileFacts> fileFacts = os::PathFacts(file);
  ASSERT_TRUE(fileFacts);
  EXPECT_EQ(fileFacts->kind, os::FileKind::Regular);
  const std::optional<os::FileFacts> folderFacts = os::PathFacts(dir_.string());
  ASSERT_TRUE(folderFacts);
  EXPECT_EQ(folderFacts->kind, os::FileKind::Folder);
  EXPECT_NE(folderFacts->id, fileFacts->id);
  // Cleared first, so that the ENOENT below can only come from this call and not from an earlier
  // failure.
  errno = 0;
  EXPECT_FALSE(os::PathFacts((dir_ / "none").string()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(fileFacts->size, 1U);
  EXPECT_FALSE(fileFacts->nullDevice);
  // The null device is known by any of its names; no other device or file is.
#ifdef _WIN32
  const char* nullNames[] = {"NUL", "nul", "C:\\x\\Nul.txt"};
#else
  // The second spelling reaches the same device by a detour, so comparing the text with
  // "/dev/null" would not be enough. /dev/zero is the counterexample: also a device, but not the
  // null one.
  const char* nullNames[] = {"/dev/null", "/dev/../dev/null"};
  ASSERT_TRUE(os::PathFacts("/dev/zero"));
  EXPECT_FALSE(os::PathFacts("/dev/zero")->nullDevice);
  EXPECT_EQ(os::PathFacts("/dev/zero")->kind, os::FileKind::Device);
#endif
  for (const char* name : nullNames) {
    const std::optional<os::FileFacts> null = os::PathFacts(name);
    ASSERT_TRUE(null) << name;
    EXPECT_TRUE(null->nullDevice) << name;
    EXPECT_EQ(null->kind, os::FileKind::Device) << name;
  }
}

// A name is taken by anything that has it; a free one is given only once,
// and a file that has it is never replaced.
TEST_F(OsFiles, MovingToAFreeNameNeverReplacesAFile) {
  const std::string kept = Make("shot.png", "kept");
  const std::string first = Make("first.tmp", "first");
  const std::string second = Make("second.tmp", "second");
  const std::string free = (dir_ / "shot-2.png").string();
  EXPECT_TRUE(os::NameTaken(kept));
  // A false answer alone does not say why. ENOENT shows that the name is really free and that the
  // look-up did not fail for another reason.
  errno = 0;
  EXPECT_FALSE(os::NameTaken(free));
  EXPECT_EQ(errno, ENOENT);
  // MoveToFreeName returns the error number itself, with 0 for success, unlike the calls here that
  // leave it in errno.
  EXPECT_EQ(os::MoveToFreeName(first, kept), EEXIST);
  EXPECT_EQ(ReadAll(kept), "kept");
  EXPECT_EQ(os::MoveToFreeName(first, free), 0);
  EXPECT_EQ(ReadAll(free), "first");
  EXPECT_FALSE(fs::exists(first));
  // The name that was free has just been taken by the first move, so the second move must fail and
  // leave "first" in the file. A check of the name made earlier would not do.
  EXPECT_EQ(os::MoveToFreeName(second, free), EEXIST);
  EXPECT_EQ(ReadAll(free), "first");
  EXPECT_TRUE(os::MayWriteIn(dir_.string()));
  EXPECT_FALSE(os::MayWriteIn((dir_ / "none").string()));
}

// One file reached by two names is one identity; two files with the same
// contents are two. On Windows the index of the file tells (stat's inode is 0).
TEST_F(OsFiles, IdentityFollowsTheFileNotTheName) {
  const std::string a = Make("a.keys", "same");
  const std::string b = Make("b.keys", "same");
  // The extra "." makes a different string for the same file, so an identity built from the path
  // text would fail here.
  const std::string other = (dir_ / "." / "a.keys").string();
  const std::optional<os::FileFacts> first = os::PathFacts(a), second = os::PathFacts(b),
                                     again = os::PathFacts(other);
  ASSERT_TRUE(first && second && again);
  EXPECT_NE(first->id, second->id);
  EXPECT_EQ(first->id, again->id);
#ifdef _WIN32
  const std::optional<os::FileFacts> otherCase = os::PathFacts((dir_ / "A.KEYS").string());
  ASSERT_TRUE(otherCase);  // Windows' names know no case
  EXPECT_EQ(otherCase->id, first->id);
#endif
  std::FILE* open = std::fopen(a.c_str(), "rb");
  ASSERT_NE(open, nullptr);
  // The facts are taken while the file is open and stay usable after it is closed. The file is
  // closed before the assertions, so a failing one does not leak it.
  const std::optional<os::FileFacts> byDescriptor = os::DescriptorFacts(fileno(open));
  std::fclose(open);
  ASSERT_TRUE(byDescriptor);
  EXPECT_EQ(byDescriptor->id, first->id);
  EXPECT_EQ(byDescriptor->kind, os::FileKind::Regular);
}

// The temporary file is beside the target, and moving it into place replaces
// a target that exists (Windows' rename would refuse).
TEST_F(OsFiles, TemporaryFileBesideTheTargetReplacesIt) {
  const std::string target = Make("out.trace", "old");
  std::string temporary;
  // Returns an open descriptor, which the caller must close, and puts the new file's path in the
  // last argument.
  const int fd = os::CreateBeside(target, std::nullopt, temporary);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(target).parent_path());
  EXPECT_TRUE(fs::path(temporary).filename().string().starts_with(".out.trace."));
  // The order matters: write, flush to disk, close, and only then move. Flushing first keeps the
  // target from naming a file whose contents are not on disk yet, and Windows may refuse to rename
  // a file that is still open.
  ASSERT_EQ(write(fd, "new", 3), 3);
  EXPECT_EQ(os::FlushToDisk(fd), 0);
  ASSERT_EQ(close(fd), 0);
  std::string second;
  // The first temporary file still exists at this point, so a second one for the same target must
  // get another name; two writers would otherwise share a file.
  const int other = os::CreateBeside(target, std::nullopt, second);
  ASSERT_GE(other, 0);
  close(other);
  EXPECT_NE(second, temporary);
  EXPECT_EQ(os::MoveIntoPlace(temporary, target), 0);
  EXPECT_EQ(ReadAll(target), "new");
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ(os::MoveIntoPlace((dir_ / "none").string(), target), ENOENT);
  fs::remove(second);
}

TEST_F(OsFiles, ExclusiveCreationNeverTakesAFileThatIsThere) {
  const std::string path = (dir_ / "shot.png").string();
  // The first call must create the file and the second must refuse it with EEXIST. Creation and
  // check are one step for the caller, who needs no look-up beforehand.
  const int fd = os::CreateExclusive(path);
  ASSERT_GE(fd, 0);
  close(fd);
  errno = 0;
  EXPECT_LT(os::CreateExclusive(path), 0);
  EXPECT_EQ(errno, EEXIST);
}

TEST_F(OsFiles, FullPathOfAFileIsAbsoluteAndNamesIt) {
  const std::string file = Make("f.txt", "x");
  const std::string full = os::FullPath(file);
  EXPECT_TRUE(fs::path(full).is_absolute()) << full;
  EXPECT_EQ(fs::path(full).filename(), "f.txt");
  EXPECT_EQ(os::PathFacts(full)->id, os::PathFacts(file)->id);
  // A file that does not exist has no full path: the result is the empty string, which callers
  // must test for.
  EXPECT_EQ(os::FullPath((dir_ / "none").string()), "");
}

TEST(OsTime, SleepReachesItsDeadlineAndTheClockGoesOn) {
  const int64_t start = os::MonotonicNanos();
  // Three milliseconds from now, in nanoseconds. The sleep takes a moment of the monotonic clock,
  // not a length of time, so it can be compared directly with the clock afterwards.
  const int64_t deadline = start + 3'000'000;
  EXPECT_TRUE(os::SleepUntil(deadline));
  EXPECT_GE(os::MonotonicNanos(), deadline);
  EXPECT_TRUE(os::SleepUntil(start));  // a deadline gone by returns at once
  EXPECT_GE(os::ProcessCpuNanos(), 0);
  // This is 08:00 UTC, two weeks from either end of the month, so a zone's offset changes neither
  // the year nor the month. tm_year counts from 1900 and tm_mon from 0.
  const std::tm local = os::LocalTime(1'800'000'000);  // 2027-01-15 in every time zone
  EXPECT_EQ(local.tm_year, 2027 - 1900);
  EXPECT_EQ(local.tm_mon, 0);
}

#ifdef _WIN32
TEST(OsUserFolders, KnownFoldersNotHomeOrXdg) {
  for (os::UserFolderKind kind :
       {os::UserFolderKind::Settings, os::UserFolderKind::State, os::UserFolderKind::Pictures}) {
    const std::string folder = os::UserFolder(kind);
    EXPECT_TRUE(folder.ends_with("\\orbilux")) << folder;
    EXPECT_TRUE(fs::path(folder).is_absolute()) << folder;
  }
  // Settings and state must not share a folder.
  EXPECT_NE(os::UserFolder(os::UserFolderKind::Settings),
            os::UserFolder(os::UserFolderKind::State));
  EXPECT_TRUE(os::UserFile(os::UserFolderKind::Settings, "orbilux.conf")
                  .ends_with("\\orbilux\\orbilux.conf"));
}
#else
// The base directories' variables, else HOME and the usual place; nothing
// when neither is known.
TEST(OsUserFolders, FollowTheBaseDirectoryElseHome) {
  // For value and home a null pointer means that the variable is unset, and "" that it is set but
  // empty; both must lead to the same fallback. An empty file is the expected answer when no
  // folder can be found.
  struct Case {
    os::UserFolderKind kind;
    const char* variable;
    const char* value;
    const char* home;
    std::string file;
  };
  const Case cases[] = {
      {os::UserFolderKind::Settings, "XDG_CONFIG_HOME", "/etc/xdg-me", "/home/ann",
       "/etc/xdg-me/orbilux/f"},
      {os::UserFolderKind::Settings, "XDG_CONFIG_HOME", "", "/home/ann",
       "/home/ann/.config/orbilux/f"},
      {os::UserFolderKind::Settings, "XDG_CONFIG_HOME", nullptr, "/home/ann",
       "/home/ann/.config/orbilux/f"},
      {os::UserFolderKind::State, "XDG_STATE_HOME", "/s", "/home/ann", "/s/orbilux/f"},
      {os::UserFolderKind::State, "XDG_STATE_HOME", "", "/home/ann",
       "/home/ann/.local/state/orbilux/f"},
      {os::UserFolderKind::Pictures, "XDG_PICTURES_DIR", "/data/pics", "/home/ann",
       "/data/pics/orbilux/f"},
      {os::UserFolderKind::Pictures, "XDG_PICTURES_DIR", nullptr, "/home/ann",
       "/home/ann/Pictures/orbilux/f"},
      {os::UserFolderKind::Pictures, "XDG_PICTURES_DIR", nullptr, nullptr, ""},
      {os::UserFolderKind::State, "XDG_STATE_HOME", "", "", ""},
      // A relative base directory would be another folder in every working
      // directory: it counts as unset.
      {os::UserFolderKind::Settings, "XDG_CONFIG_HOME", "xdg-me", "/home/ann",
       "/home/ann/.config/orbilux/f"},
      {os::UserFolderKind::Settings, "XDG_CONFIG_HOME", "./xdg", nullptr, ""},
      {os::UserFolderKind::State, "XDG_STATE_HOME", "s", "/home/ann",
       "/home/ann/.local/state/orbilux/f"},
      {os::UserFolderKind::Pictures, "XDG_PICTURES_DIR", "Pictures", "/home/ann",
       "/home/ann/Pictures/orbilux/f"},
  };
  const auto set = [](const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      // The last argument, 1, lets setenv replace a value that is already there.
      setenv(name, value, 1);
    }
  };
  const char* home = std::getenv("HOME");
  // Copied before the first change, because setenv and unsetenv may invalidate the text getenv
  // points to. Afterwards the old pointer is only compared with null, to tell an unset HOME from
  // an empty one.
  const std::string savedHome = home != nullptr ? home : "";
  for (const Case& c : cases) {
    // The environment belongs to the whole process, so each case puts its variable back before the
    // next one. The check in between is an EXPECT, which does not return early and skip that.
    const char* before = std::getenv(c.variable);
    const std::string saved = before != nullptr ? before : "";
    set(c.variable, c.value);
    set("HOME", c.home);
    EXPECT_EQ(os::UserFile(c.kind, "f"), c.file)
        << c.variable << "=" << (c.value ? c.value : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)");
    set(c.variable, before != nullptr ? saved.c_str() : nullptr);
  }
  set("HOME", home != nullptr ? savedHome.c_str() : nullptr);
}
#endif

}  // namespace
}  // namespace orbilux
