#include "common/bounded_read.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace orbilux {

namespace {

constexpr size_t kChunk = size_t{1} << 16;

// Why a file of this type is not read as a whole.
const char* NotRegularReason(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a directory";
  if (S_ISFIFO(mode)) return "it is a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

tl::unexpected<Error> TooLarge(size_t limit) {
  return UsageError("it is larger than " + SizeText(limit));
}

// Waits until `fd` has something to read (or its end, or an error).
void AwaitInput(int fd) {
  pollfd in{fd, POLLIN, 0};
  while (poll(&in, 1, -1) < 0 && errno == EINTR) {
  }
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
    const ssize_t got = read(fd, chunk.data(), room);
    if (got == 0) return text;
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        AwaitInput(fd);
        continue;
      }
      return UsageError(std::strerror(errno));
    }
    if (static_cast<size_t>(got) > left) return TooLarge(limit);
    text.append(chunk.data(), static_cast<size_t>(got));
  }
}

}  // namespace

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
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return UsageError(std::strerror(errno));
  struct stat st {};
  Result<std::string> text;
  if (fstat(fd, &st) != 0) {
    text = UsageError(std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    text = UsageError(NotRegularReason(st.st_mode));
  } else if (static_cast<uintmax_t>(st.st_size) > limit) {
    text = TooLarge(limit);
  } else {
    // The size told is only a hint: the file may grow while it is read, and
    // some (under /proc) tell 0.
    text = ReadUpTo(fd, limit, static_cast<size_t>(st.st_size));
  }
  close(fd);
  return text;
}

}  // namespace orbilux
