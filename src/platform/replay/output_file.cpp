/*
 * Writes output files so that a regular file is replaced only once its new content is complete.
 * OutputFile::Open chooses between standard output, a device or pipe opened directly, and a
 * temporary file beside the target. Write fills a buffer that Flush empties, Finish syncs and
 * closes, and Commit or CommitAsNew gives the temporary file its final name; Discard removes it if
 * that does not happen. The first error stays in failure_ and blocks later writes.
 * RefuseSharedFiles compares files by identity, so that two options do not use the same regular
 * file.
 */
#include "platform/replay/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "common/printable_text.h"

namespace orbilux {

namespace {

// Standard output as a file to write, when it is open for writing.
std::optional<struct stat> StandardOutputStat() {
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  // F_GETFL fails when descriptor 1 is closed.
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return std::nullopt;
  struct stat st {};
  if (fstat(STDOUT_FILENO, &st) != 0) return std::nullopt;
  return st;
}

// The folder a path is in and its last part ("x" -> ".", "x").
void SplitPath(std::string_view path, std::string& folder, std::string& name) {
  // "a/b" gives "a" and "b", "/x" gives "/" and "x", and "a/" gives "a" and an empty name.
  const size_t slash = path.rfind('/');
  const std::string_view folderPart = slash == std::string_view::npos
                                          ? std::string_view(".")
                                          : path.substr(0, slash == 0 ? 1 : slash);
  folder.assign(folderPart.data(), folderPart.size());
  const std::string_view namePart = slash == std::string_view::npos ? path : path.substr(slash + 1);
  name.assign(namePart.data(), namePart.size());
}

// Who a file is: its device and inode, or for one not made yet, its folder's
// and its name.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // empty for a file that exists
  friend bool operator==(const Identity&, const Identity&) = default;
};

// Nothing for files that may be shared (devices, pipes) or cannot be looked
// at (opening them will say why).
std::optional<Identity> RegularFileIdentity(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return Identity{st.st_dev, st.st_ino, {}};
}

std::optional<Identity> PathIdentity(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return RegularFileIdentity(st);
  // Only a missing file is identified by its folder: "a.gif" and "./a.gif" then share the folder's
  // inode and the name, and so compare equal before either exists.
  if (errno != ENOENT) return std::nullopt;
  std::string folder, name;
  SplitPath(path, folder, name);
  struct stat folderStat {};
  if (name.empty() || stat(folder.c_str(), &folderStat) != 0) return std::nullopt;
  return Identity{folderStat.st_dev, folderStat.st_ino, name};
}

// Writes all of `bytes` to `fd`, through interruptions and short writes.
// Returns 0 or the error.
int WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t wrote = write(fd, bytes, count);
    if (wrote < 0) {
      // Interrupted before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += wrote;
    count -= static_cast<size_t>(wrote);
  }
  return 0;
}

// A new file beside `target` that no one else has: ".NAME.XXXXXX" in its
// folder, with the permissions a new file gets.
int CreateBeside(const std::string& target, std::string& temporary) {
  std::string folder, name;
  SplitPath(target, folder, name);
  temporary = folder + "/." + name + ".XXXXXX";
  // mkostemp replaces the X's in place, so it needs a writable copy that ends in NUL.
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  temporary.assign(pattern.data());
  // The mask can be read only by setting it, so the old one is put back at once. mkostemp gives
  // the owner alone access; with a mask of 022 the file becomes 0644 here, like a newly created
  // one.
  const mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, 0666 & ~mask) != 0) {
    // close and unlink may change errno, which Open reports.
    const int error = errno;
    close(fd);
    unlink(temporary.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

bool NamesStandardOutput(std::string_view path) {
  return path == "-" || path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
}

OutputFile::~OutputFile() { Discard(); }

// Keeps the first error, since later ones may only follow from it.
void OutputFile::Fail(int error) {
  if (failure_.empty()) {
    failure_ = "cannot write " + what_ + " " + shownPath_ + ": " + std::strerror(error);
  }
}

Status OutputFile::Outcome() const {
  if (failure_.empty()) return {};
  return Failure(failure_);
}

Status OutputFile::Open(const std::string& path, std::string_view what) {
  // An object opened again first drops whatever it had not committed.
  Discard();
  what_ = what;
  failure_.clear();
  used_ = 0;
  standardOutput_ = NamesStandardOutput(path);
  shownPath_ = standardOutput_ ? "to standard output" : Printable(path);
  buffer_ = std::make_unique<std::array<char, 1 << 16>>();
  if (standardOutput_) {
    fd_ = STDOUT_FILENO;
    return {};
  }
  if (path.empty()) {
    Fail(ENOENT);
    return Outcome();
  }

  // A link is followed, so that the file it points at is replaced, not it.
  target_ = path;
  std::array<char, PATH_MAX> resolved{};
  struct stat st {};
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && realpath(path.c_str(), resolved.data()) != nullptr) target_ = resolved.data();
  if (exists && S_ISDIR(st.st_mode)) {
    Fail(EISDIR);
    return Outcome();
  }
  // A device or pipe must be written to, not replaced by a rename. temporary_ stays empty for it,
  // which tells Finish and Commit that there is nothing to sync or rename.
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) Fail(errno);
    return Outcome();
  }
  // In the same folder, and so normally on the same file system, which rename requires.
  fd_ = CreateBeside(target_, temporary_);
  if (fd_ < 0) {
    // Still holds a name that was not created; Discard must not unlink it.
    temporary_.clear();
    Fail(errno);
    return Outcome();
  }
  // A file written again keeps its permissions.
  if (exists && fchmod(fd_, st.st_mode & 07777) != 0) Fail(errno);
  return Outcome();
}

bool OutputFile::Flush() {
  // With nothing buffered, the result tells whether writing has worked so far.
  if (used_ == 0 || !failure_.empty()) return failure_.empty();
  const int error = WriteAll(fd_, buffer_->data(), used_);
  used_ = 0;
  if (error != 0) Fail(error);
  return error == 0;
}

bool OutputFile::Write(const void* bytes, size_t count) {
  if (fd_ < 0 || !failure_.empty()) return false;
  const auto* from = static_cast<const char*>(bytes);
  std::array<char, 1 << 16>& buffer = *buffer_;
  while (count > 0) {
    // A full buffer is written only when more bytes arrive. 70000 bytes put into an empty one are
    // flushed once after 65536, and the other 4464 wait for the next Flush.
    if (used_ == buffer.size() && !Flush()) return false;
    const size_t part = std::min(count, buffer.size() - used_);
    std::memcpy(buffer.data() + used_, from, part);
    used_ += part;
    from += part;
    count -= part;
  }
  return true;
}

Status OutputFile::Finish() {
  if (fd_ < 0) return Outcome();
  Flush();
  if (!standardOutput_) {
    // The content must reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    if (!temporary_.empty() && failure_.empty() && fsync(fd_) != 0) Fail(errno);
    // After EINTR Linux has already released the descriptor, so this does not count as a failure.
    // Standard output is left open, as it belongs to the whole process.
    if (close(fd_) != 0 && errno != EINTR) Fail(errno);
  }
  fd_ = -1;
  return Outcome();
}

Status OutputFile::Commit() {
  if (fd_ >= 0) {
    if (Status finished = Finish(); !finished) return finished;
  }
  // Standard output and devices have no temporary file, and neither has a file already committed,
  // so a second Commit changes nothing.
  if (!failure_.empty() || temporary_.empty()) return Outcome();
  // The rename swaps the files in one step: a reader finds either the whole old file or the whole
  // new one.
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Fail(errno);
    Discard();
    return Outcome();
  }
  temporary_.clear();
  return {};
}

// Asks nameFor for names with attempts counted from 1 until one is free, and returns the name
// taken. The names should differ between attempts and lie on the temporary file's file system,
// since neither link nor rename crosses to another.
Result<std::string> OutputFile::CommitAsNew(
    const std::function<std::string(int attempt)>& nameFor) {
  if (fd_ >= 0) {
    if (Status finished = Finish(); !finished) return tl::unexpected(finished.error());
  }
  if (Status outcome = Outcome(); !outcome) return tl::unexpected(outcome.error());
  if (temporary_.empty()) return target_;
  constexpr int kMostAttempts = 1000;
  for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
    const std::string name = nameFor(attempt);
    // A link fails where the name is taken: no other file is replaced.
    if (::link(temporary_.c_str(), name.c_str()) == 0) {
      ::unlink(temporary_.c_str());
      temporary_.clear();
      target_ = name;
      return name;
    }
    if (errno == EEXIST) continue;
    // A file system without links: a name nobody has is taken by renaming.
    struct stat status {};
    // lstat does not follow links, so a link that points nowhere also counts as a taken name.
    if (::lstat(name.c_str(), &status) == 0) continue;
    if (std::rename(temporary_.c_str(), name.c_str()) == 0) {
      temporary_.clear();
      target_ = name;
      return name;
    }
    Fail(errno);
    Discard();
    return tl::unexpected(Outcome().error());
  }
  // Each of the kMostAttempts names was taken.
  Fail(EEXIST);
  Discard();
  return tl::unexpected(Outcome().error());
}

// Also removes a file that was finished but not committed. Standard output is let go without being
// closed.
void OutputFile::Discard() {
  if (fd_ >= 0 && !standardOutput_) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

Status RefuseSharedFiles(std::string_view keysPath, std::span<const NamedPath> outputs) {
  struct Known {
    std::string what;
    Identity identity;
  };
  // Grows with each output checked, so an option is compared with the key script, standard output
  // and the options before it. Files that are not regular get no identity, so several options may
  // name /dev/null.
  std::vector<Known> known;
  if (!keysPath.empty()) {
    struct stat st {};
    std::optional<Identity> identity;
    if (keysPath == "-") {
      // Looks through a shell redirection: with "< keys.txt" this is the identity of keys.txt
      // itself.
      if (fstat(STDIN_FILENO, &st) == 0) identity = RegularFileIdentity(st);
    } else if (stat(std::string(keysPath).c_str(), &st) == 0) {
      identity = RegularFileIdentity(st);
    }
    if (identity) known.push_back({"the key script (--keys)", *identity});
  }
  if (const std::optional<struct stat> st = StandardOutputStat()) {
    if (const std::optional<Identity> identity = RegularFileIdentity(*st)) {
      for (const Known& other : known) {
        if (other.identity == *identity) {
          return UsageError("--keys: " + Quoted(keysPath) + " is the same file as standard output");
        }
      }
      // Outputs named below must not be the file that the shell redirected standard output to.
      known.push_back({"standard output", *identity});
    }
  }
  std::string_view onStandardOutput;
  for (const NamedPath& output : outputs) {
    if (output.path.empty()) continue;
    // Compared by name, because a terminal or pipe has no identity, and two options must not mix
    // their bytes there either.
    if (NamesStandardOutput(output.path)) {
      if (!onStandardOutput.empty()) {
        return UsageError(std::string(output.option) + ": " + std::string(onStandardOutput) +
                          " already writes to standard output");
      }
      onStandardOutput = output.option;
      continue;
    }
    const std::optional<Identity> identity = PathIdentity(std::string(output.path));
    if (!identity) continue;
    for (const Known& other : known) {
      if (other.identity == *identity) {
        return UsageError(std::string(output.option) + ": " + Quoted(output.path) +
                          " is the same file as " + other.what);
      }
    }
    known.push_back({std::string(output.option), *identity});
  }
  return {};
}

bool IsStandardOutputFile(const std::string& path) {
  const std::optional<struct stat> out = StandardOutputStat();
  struct stat st {};
  if (!out || stat(path.c_str(), &st) != 0) return false;
  const std::optional<Identity> identity = RegularFileIdentity(st);
  // The first test is needed because two empty optionals compare equal: without it, any two
  // devices would count as the same file.
  return identity && identity == RegularFileIdentity(*out);
}

Status WriteAndFlush(std::FILE* stream, std::string_view text) {
  // Cleared so that an error left from an earlier call is not given as the reason.
  errno = 0;
  const bool wrote = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  const bool flushed = std::fflush(stream) == 0;
  // ferror also reports a write that failed on this stream before this call.
  if (wrote && flushed && std::ferror(stream) == 0) return {};
  return Failure(errno != 0 ? std::strerror(errno) : "a write failed");
}

Status CloseStandardOutput() {
  // Read before fclose, after which the stream may no longer be used.
  const bool earlier = std::ferror(stdout) != 0;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  // Saved at once, since fclose may set errno again; the flush error is reported first.
  const int flushError = errno;
  const bool closed = std::fclose(stdout) == 0;
  const int closeError = errno;
  if (flushed && closed && !earlier) return {};
  if (!flushed && flushError != 0) return Failure(std::strerror(flushError));
  if (!closed && closeError != 0) return Failure(std::strerror(closeError));
  return Failure("a write failed");
}

Status RefuseSharedFiles(const Options& options) {
  // The order decides the message: when two options clash, the later one is refused and the
  // earlier one is named as the file's user.
  const NamedPath outputs[] = {{"--trace", options.traceFile},
                               {"--screenshot", options.screenshotFile},
                               {"--record", options.recordFile},
                               {"--record-keys", options.recordKeysFile}};
  return RefuseSharedFiles(options.keysFile, outputs);
}

}  // namespace orbilux
