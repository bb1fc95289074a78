/*
 * Writes outputs through a buffer, either to a temporary file that is later moved over its target
 * or, with temporary_ empty, straight in place. The order is Open, then Write or WriteAt, then
 * Finish, then Commit or CommitAsNew, which call Finish themselves if the file is still open.
 * Discard, also run by the destructor, removes a temporary file that was not moved. The first
 * failure stays in failure_, stops further writing and is what Outcome reports. The free functions
 * compare files by identity to find one named twice, and check writes to C streams.
 */
#include "keys/output_file.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "common/bounded_read.h"
#include "common/printable_text.h"
#include "os/os.h"

namespace orbilux {

namespace {

// Standard output as a file to write, when it is open for writing.
std::optional<os::FileFacts> StandardOutputStat() {
  if (!os::OpenForWriting(STDOUT_FILENO)) return std::nullopt;
  return os::DescriptorFacts(STDOUT_FILENO);
}

// Who a file is: its volume and its number there, or for one not made yet,
// its folder's and its name.
struct Identity {
  os::FileId file;
  std::string name;  // empty for a file that exists
  friend bool operator==(const Identity&, const Identity&) = default;
};

// Nothing for files that may be shared (devices, pipes) or cannot be looked
// at (opening them will say why).
std::optional<Identity> RegularFileIdentity(const os::FileFacts& st) {
  if (st.kind != os::FileKind::Regular) return std::nullopt;
  return Identity{st.id, {}};
}

// Gives an existing regular file its own id, and a missing one its folder's id plus its name, so
// "b" and "./b" match before either is made. Errors other than a missing file give no identity,
// and the caller then skips the comparison.
std::optional<Identity> PathIdentity(const std::string& path) {
  if (const std::optional<os::FileFacts> st = os::PathFacts(path)) return RegularFileIdentity(*st);
  if (errno != ENOENT) return std::nullopt;
  // A link that points at nothing yet is the name it points at.
  const std::string end = os::DanglingLinkEnd(path);
  if (end != path) return PathIdentity(end);
  std::string folder, name;
  os::SplitPath(path, folder, name);
  const std::optional<os::FileFacts> folderStat = os::PathFacts(folder);
  if (name.empty() || !folderStat) return std::nullopt;
  // "." and ".." name folders, which are no outputs; "x/../y" is y.
  return Identity{folderStat->id, os::NameAsCompared(folder, name)};
}

// Writes all of `bytes` to `fd`, through interruptions and short writes.
// Returns 0 or the error.
int WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    // At most 1 GiB a call: Windows' write counts in an unsigned int.
    const ssize_t wrote =
        write(fd, bytes, static_cast<unsigned>(std::min<size_t>(count, size_t{1} << 30)));
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += wrote;
    count -= static_cast<size_t>(wrote);
  }
  return 0;
}

}  // namespace

bool NamesStandardOutput(std::string_view path) {
  return path == "-" || path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Fail(std::string_view why) {
  if (failure_.empty())
    failure_ = "cannot write " + what_ + " " + shownPath_ + ": " + std::string(why);
}

void OutputFile::Fail(int error) {
  if (failure_.empty()) {
    readerGone_ = os::ReaderGone(error);
    // Whatever error showed that the reader went away, the message is the one for EPIPE; Outcome
    // adds the signal by which main then ends the program.
    if (readerGone_) error = EPIPE;
    failure_ = "cannot write " + what_ + " " + shownPath_ + ": " + std::strerror(error);
  }
}

Status OutputFile::Outcome() const {
  if (failure_.empty()) return {};
  return tl::unexpected<Error>(
      Error{ErrorKind::Failure, failure_, readerGone_ ? os::kReaderGoneSignal : 0});
}

Status OutputFile::Open(const std::string& path, std::string_view what, OtherFiles others) {
  // Has to run before standardOutput_ is set anew: Discard uses the old value to decide whether
  // the old descriptor may be closed.
  Discard();
  what_ = what;
  failure_.clear();
  readerGone_ = false;
  used_ = 0;
  standardOutput_ = NamesStandardOutput(path);
  shownPath_ = standardOutput_ ? "to standard output" : PrintablePath(path);
  buffer_ = std::make_unique<std::array<char, 1 << 16>>();
  if (standardOutput_) {
    fd_ = STDOUT_FILENO;
    os::WriteBytesAsTheyAre(fd_);
    return {};
  }
  if (path.empty()) {
    Fail(ENOENT);
    return Outcome();
  }

  // A link is followed, so that the file it points at is replaced, not it,
  // or made where the link points at nothing yet.
  target_ = os::DanglingLinkEnd(path);
  const std::optional<os::FileFacts> st = os::PathFacts(path);
  const bool exists = st.has_value();
  if (exists) {
    if (std::string resolved = os::FullPath(path); !resolved.empty()) target_ = resolved;
  }
  if (exists && st->kind == os::FileKind::Folder) {
    Fail(EISDIR);
    return Outcome();
  }
  if (exists && st->kind != os::FileKind::Regular && others == OtherFiles::Refuse) {
    Fail(NotRegularReason(st->kind));
    return Outcome();
  }
  if (exists && st->kind != os::FileKind::Regular) {
    // temporary_ stays empty here, so Seekable is false, Finish skips the sync and Commit has
    // nothing to move.
    fd_ = os::OpenForWritingInPlace(path);
    if (fd_ < 0) Fail(errno);
    return Outcome();
  }
  // A file written again keeps its permissions; a new one gets those a new
  // file gets.
  fd_ =
      os::CreateBeside(target_, exists ? std::optional(st->permissions) : std::nullopt, temporary_);
  if (fd_ < 0) {
    // A name left here by the failed call would later be unlinked by Discard.
    temporary_.clear();
    Fail(errno);
  }
  return Outcome();
}

bool OutputFile::Flush() {
  if (used_ == 0 || !failure_.empty()) return failure_.empty();
  const int error = WriteAll(fd_, buffer_->data(), used_);
  // Emptied after a failure too: some of the bytes may already be out, so they are not tried
  // again.
  used_ = 0;
  if (error != 0) Fail(error);
  return error == 0;
}

bool OutputFile::Write(const void* bytes, size_t count) {
  if (fd_ < 0 || !failure_.empty()) return false;
  const auto* from = static_cast<const char*>(bytes);
  std::array<char, 1 << 16>& buffer = *buffer_;
  while (count > 0) {
    // Flushes only when the buffer is full and more bytes are to come. 100000 bytes into an empty
    // buffer write out 65536 and leave 34464 waiting for a later flush, so true means accepted,
    // not yet written.
    if (used_ == buffer.size() && !Flush()) return false;
    const size_t part = std::min(count, buffer.size() - used_);
    std::memcpy(buffer.data() + used_, from, part);
    used_ += part;
    from += part;
    count -= part;
  }
  return true;
}

bool OutputFile::WriteAt(int64_t offset, const void* bytes, size_t count) {
  if (!Seekable() || !failure_.empty()) return false;
  // Goes around the buffer: bytes given to Write and not yet flushed are not in the file for
  // WriteAt or ReadAt.
  if (const int error = os::WriteAllAt(fd_, bytes, count, offset); error != 0) {
    Fail(error);
    return false;
  }
  return true;
}

int64_t OutputFile::ReadAt(int64_t offset, void* bytes, size_t count) {
  if (!Seekable() || !failure_.empty()) return -1;
  const int64_t read = os::ReadAt(fd_, bytes, count, offset);
  // A failed read fails the whole output, so Commit will not put the file in place.
  if (read < 0) Fail(errno);
  return read;
}

Status OutputFile::Finish() {
  if (fd_ < 0) return Outcome();
  Flush();
  // Standard output is only let go of here; main closes it at the end through CloseStandardOutput.
  if (!standardOutput_) {
    if (!temporary_.empty() && failure_.empty()) {
      // Synced before the rename, so that after a crash the target's name does not stand for a
      // file whose data never reached the disk.
      if (const int error = os::FlushToDisk(fd_); error != 0) Fail(error);
    }
    // Some file systems report a failed write only at close, so its result counts. EINTR does not:
    // the descriptor may already be released, and closing it again could hit another file.
    if (close(fd_) != 0 && errno != EINTR) Fail(errno);
  }
  fd_ = -1;
  return Outcome();
}

Status OutputFile::Commit() {
  if (fd_ >= 0) {
    if (Status finished = Finish(); !finished) return finished;
  }
  if (!failure_.empty() || temporary_.empty()) return Outcome();
  if (const int error = os::MoveIntoPlace(temporary_, target_); error != 0) {
    Fail(error);
    Discard();
    return Outcome();
  }
  // The temporary name is gone after the move; clearing it keeps Discard from unlinking it and
  // makes a second Commit do nothing.
  temporary_.clear();
  return {};
}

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
    const int error = os::MoveToFreeName(temporary_, name);
    // The move itself reports a taken name, so no earlier check can go stale. If the first two
    // names exist, the third attempt takes its own; any other error ends the search.
    if (error == EEXIST) continue;
    if (error == 0) {
      temporary_.clear();
      target_ = name;
      return name;
    }
    Fail(error);
    Discard();
    return tl::unexpected(Outcome().error());
  }
  Fail(EEXIST);
  Discard();
  return tl::unexpected(Outcome().error());
}

void OutputFile::Discard() {
  // Closed before the unlink, since Windows normally refuses to remove an open file. Standard
  // output is left open.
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
  // Grows as the files are gone through, so each output is compared with the key script, standard
  // output and the outputs before it.
  std::vector<Known> known;
  if (!keysPath.empty()) {
    std::optional<Identity> identity;
    const std::optional<os::FileFacts> st =
        keysPath == "-" ? os::DescriptorFacts(STDIN_FILENO) : os::PathFacts(std::string(keysPath));
    if (st) identity = RegularFileIdentity(*st);
    if (identity) known.push_back({"the key script (--keys)", *identity});
  }
  if (const std::optional<os::FileFacts> st = StandardOutputStat()) {
    if (const std::optional<Identity> identity = RegularFileIdentity(*st)) {
      for (const Known& other : known) {
        if (other.identity == *identity) {
          return UsageError("--keys: " + QuotedPath(keysPath) +
                            " is the same file as standard output");
        }
      }
      known.push_back({"standard output", *identity});
    }
  }
  std::string_view onStandardOutput;
  for (const NamedPath& output : outputs) {
    if (output.path.empty()) continue;
    if (NamesStandardOutput(output.path)) {
      if (!onStandardOutput.empty()) {
        return UsageError(std::string(output.option) + ": " + std::string(onStandardOutput) +
                          " already writes to standard output");
      }
      onStandardOutput = output.option;
      // Needs no identity of its own: if standard output is a regular file, it is already in
      // `known`.
      continue;
    }
    const std::optional<Identity> identity = PathIdentity(std::string(output.path));
    if (!identity) continue;
    for (const Known& other : known) {
      if (other.identity == *identity) {
        return UsageError(std::string(output.option) + ": " + QuotedPath(output.path) +
                          " is the same file as " + other.what);
      }
    }
    known.push_back({std::string(output.option), *identity});
  }
  return {};
}

bool IsStandardOutputFile(const std::string& path) {
  const std::optional<os::FileFacts> out = StandardOutputStat();
  const std::optional<os::FileFacts> st = out ? os::PathFacts(path) : std::nullopt;
  if (!st) return false;
  const std::optional<Identity> identity = RegularFileIdentity(*st);
  return identity && identity == RegularFileIdentity(*out);
}

Status WriteAndFlush(std::FILE* stream, std::string_view text) {
  // A failing stdio call need not set errno, and an old value would be reported as the reason.
  errno = 0;
  const bool wrote = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  const bool flushed = std::fflush(stream) == 0;
  if (wrote && flushed && std::ferror(stream) == 0) return {};
  return Failure(errno != 0 ? std::strerror(errno) : "a write failed");
}

Status CloseStandardOutput() {
  // Asked before fclose, after which the stream may not be used. An earlier failed write can leave
  // nothing to flush, so fflush alone could report success.
  const bool earlier = std::ferror(stdout) != 0;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  // Saved at once, as fclose may overwrite errno.
  const int flushError = errno;
  const bool closed = std::fclose(stdout) == 0;
  const int closeError = errno;
  if (flushed && closed && !earlier) return {};
  if (!flushed && flushError != 0) return Failure(std::strerror(flushError));
  if (!closed && closeError != 0) return Failure(std::strerror(closeError));
  return Failure("a write failed");
}

}  // namespace orbilux
