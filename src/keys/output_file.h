// The files a run writes (trace, screenshot, recording), made so that none is
// ever lost: a regular file is written to a temporary file beside it and only
// renamed over it once complete, so a failed start or a failed run leaves what
// was there before. Standard output ("-", /dev/stdout), devices and pipes are
// written in place. Every write is checked; after the first failure nothing
// more is written and the reason is kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/error.h"

namespace orbilux {

// "-" and the names of standard output under /dev and /proc.
bool NamesStandardOutput(std::string_view path);

// What an output does with a name that is no regular file (a device, a named
// pipe, a socket): one the command line named is written in place; a file the
// program names itself (the remembered window, a capture) is refused, so that
// nothing it writes on its own can wait for a reader.
enum class OtherFiles { WriteInPlace, Refuse };

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // an output never committed is discarded

  // Prepares to write `path`; `what` names it in messages ("the trace").
  // A Failure says "cannot write WHAT PATH: why".
  Status Open(const std::string& path, std::string_view what,
              OtherFiles others = OtherFiles::WriteInPlace);
  bool IsOpen() const { return fd_ >= 0; }
  bool ToStandardOutput() const { return standardOutput_; }

  // Buffered; allocates nothing. False once a write has failed.
  [[nodiscard]] bool Write(const void* bytes, size_t count);
  bool Failed() const { return !failure_.empty(); }

  // A temporary file (not standard output, a device or a pipe) can also be
  // written at any place and read back, as a video's muxer does, instead of
  // with Write.
  bool Seekable() const { return fd_ >= 0 && !temporary_.empty(); }
  // False once a write has failed.
  [[nodiscard]] bool WriteAt(int64_t offset, const void* bytes, size_t count);
  // The count read, 0 at the end; -1 once a read or write has failed.
  int64_t ReadAt(int64_t offset, void* bytes, size_t count);
  // Success, or the first failure once there was one.
  Status Outcome() const;

  // Writes out what is buffered and closes the file (a temporary file is
  // synced to disk first). A Failure is the first one.
  Status Finish();
  // Renames a finished temporary file over the target. A Failure says why it
  // could not.
  Status Commit();
  // Puts the finished temporary file in place under the first of the names
  // `nameFor(1)`, `nameFor(2)` ... that no file has, never replacing one,
  // and gives the name taken: a new capture appears complete or not at all.
  Result<std::string> CommitAsNew(const std::function<std::string(int attempt)>& nameFor);
  // Removes the temporary file, if any: the target stays as it was.
  void Discard();

 private:
  bool Flush();
  void Fail(int error);
  void Fail(std::string_view why);

  int fd_ = -1;
  bool standardOutput_ = false;
  std::string what_, shownPath_;    // for messages
  std::string target_, temporary_;  // temporary_ empty: written in place
  std::unique_ptr<std::array<char, 1 << 16>> buffer_;
  size_t used_ = 0;
  std::string failure_;
  bool readerGone_ = false;  // the failure: a pipe's reader went away
};

// A file the run reads or writes, as the option that named it ("--keys").
struct NamedPath {
  std::string_view option;
  std::string_view path;  // "-": standard input for `--keys`, standard output otherwise
};

// Refuses one file given twice: an output that is the key script, another
// output, or the file standard output already goes to, compared by device and
// inode (for a file not made yet, by its folder and name). Only regular files
// are compared; devices and pipes may be shared. Two outputs both on standard
// output are refused too, as the Usage error "OPTION: why".
Status RefuseSharedFiles(std::string_view keysPath, std::span<const NamedPath> outputs);
// True when `path` names the regular file standard output writes to
// (compared by device and inode): a file read then would be written over.
bool IsStandardOutputFile(const std::string& path);

// Writes `text` to `stream` and flushes it. A Failure says only why not
// (the system's reason): the caller says what was written.
Status WriteAndFlush(std::FILE* stream, std::string_view text);

// Flushes and closes standard output. A Failure says only why (a failure
// earlier on the stream counts too).
Status CloseStandardOutput();

}  // namespace orbilux
