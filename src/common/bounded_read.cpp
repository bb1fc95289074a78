#include "common/bounded_read.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "os/os.h"

namespace orbilux {

namespace {

constexpr size_t kChunk = size_t{1} << 16;

tl::unexpected<Error> TooLarge(size_t limit) {
  return UsageError("it is larger than " + SizeText(limit));
}

// ReadBoundedFrom, with room made for `expected` bytes at once.
Result<std::string> ReadUpTo(int fd, size_t limit, size_t expected) {
  std::string text;
  text.reserve(std::min(expected, limit));
  std::array<char, kChunk> chunk;
  for (;;) {
    // One byte past the bound is enough to know it is passed.
    const size_t left = limit - text.size();
    const size_t room = left < chunk.size() ? left + 1 : chunk.size();
    const ssize_t got = read(fd, chunk.data(), static_cast<unsigned>(room));
    if (got == 0) return text;
    if (got < 0) {
      // A stop signal ends the wait, and the program by it.
      if (const int signal = os::StopSignalPending(); signal != 0) {
        return tl::unexpected<Error>(Error{ErrorKind::Failure, std::strerror(EINTR), signal});
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        os::AwaitInput(fd);
        continue;
      }
      return UsageError(std::strerror(errno));
    }
    if (static_cast<size_t>(got) > left) return TooLarge(limit);
    text.append(chunk.data(), static_cast<size_t>(got));
  }
}

}  // namespace

const char* NotRegularReason(os::FileKind kind) {
  switch (kind) {
    case os::FileKind::Folder: return "it is a directory";
    case os::FileKind::Pipe: return "it is a named pipe";
    case os::FileKind::Device: return "it is a device";
    case os::FileKind::Socket: return "it is a socket";
    default: return "it is not a regular file";
  }
}

std::string SizeText(size_t bytes) {
  constexpr size_t kKiB = size_t{1} << 10, kMiB = size_t{1} << 20;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

Result<std::string> ReadBoundedFrom(int fd, size_t limit) { return ReadUpTo(fd, limit, 0); }

Result<std::string> ReadBounded(const std::string& path, size_t limit) {
  if (path == "-") return ReadBoundedFrom(STDIN_FILENO, limit);
  // Not blocking: a named pipe without a writer opens at once, and is then
  // refused like any file that is not regular.
  const int fd = os::OpenForReading(path);
  if (fd < 0) {
    // Windows opens no folder as a file.
    const int error = errno;
    const std::optional<os::FileFacts> st = os::PathFacts(path);
    if (st && st->kind != os::FileKind::Regular) return UsageError(NotRegularReason(st->kind));
    return UsageError(std::strerror(error));
  }
  const std::optional<os::FileFacts> st = os::DescriptorFacts(fd);
  Result<std::string> text;
  if (!st) {
    text = UsageError(std::strerror(errno));
  } else if (st->kind != os::FileKind::Regular) {
    text = UsageError(NotRegularReason(st->kind));
  } else if (st->size > limit) {
    text = TooLarge(limit);
  } else {
    // The size told is only a hint: the file may grow while it is read, and
    // some (under /proc) tell 0.
    text = ReadUpTo(fd, limit, static_cast<size_t>(st->size));
  }
  close(fd);
  return text;
}

}  // namespace orbilux
