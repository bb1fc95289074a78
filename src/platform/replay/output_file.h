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
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "options.h"

namespace orbilux {

// "-" and the names of standard output under /dev and /proc.
bool NamesStandardOutput(std::string_view path);

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // an output never committed is discarded

  // Prepares to write `path`; `what` names it in messages ("the trace").
  // Returns an empty text or "cannot write WHAT PATH: why".
  [[nodiscard]] std::string Open(const std::string& path, std::string_view what);
  bool IsOpen() const { return fd_ >= 0; }
  bool ToStandardOutput() const { return standardOutput_; }

  // Buffered; allocates nothing. False once a write has failed.
  [[nodiscard]] bool Write(const void* bytes, size_t count);
  bool Failed() const { return !failure_.empty(); }
  const std::string& Failure() const { return failure_; }

  // Writes out what is buffered and closes the file (a temporary file is
  // synced to disk first). Returns an empty text or the first failure.
  [[nodiscard]] std::string Finish();
  // Renames a finished temporary file over the target. Returns an empty text
  // or why it could not.
  [[nodiscard]] std::string Commit();
  // Removes the temporary file, if any: the target stays as it was.
  void Discard();

 private:
  bool Flush();
  void Fail(int error);

  int fd_ = -1;
  bool standardOutput_ = false;
  std::string what_, shownPath_;    // for messages
  std::string target_, temporary_;  // temporary_ empty: written in place
  std::unique_ptr<std::array<char, 1 << 16>> buffer_;
  size_t used_ = 0;
  std::string failure_;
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
// output are refused too. Returns an empty text or "OPTION: why".
[[nodiscard]] std::string RefuseSharedFiles(std::string_view keysPath,
                                            std::span<const NamedPath> outputs);
// The same for the key script and the outputs a run's options name.
[[nodiscard]] std::string RefuseSharedFiles(const Options& options);

// Writes `text` to `stream` and flushes it. Returns an empty text or why not.
[[nodiscard]] std::string WriteAndFlush(std::FILE* stream, std::string_view text);

// Flushes and closes standard output. Returns an empty text or why it failed
// (a failure earlier on the stream counts too).
[[nodiscard]] std::string CloseStandardOutput();

}  // namespace orbilux
