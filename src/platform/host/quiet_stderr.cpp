/*
 * Swaps descriptor 2 for /dev/null and back with dup2. A saved_ of 0 or more marks the quiet
 * state, so repeating Hush or Speak does nothing.
 */
#include "platform/host/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace orbilux {

QuietStderr::QuietStderr(bool letThrough) : letThrough_(letThrough) { Hush(); }

QuietStderr::~QuietStderr() {
  Speak();
  if (own_ != nullptr) std::fclose(own_);
}

std::FILE* QuietStderr::Messages() {
  if (saved_ < 0) return stderr;
  if (own_ == nullptr) {
    // own_ gets its own duplicate because Speak closes saved_; fclose in the destructor then
    // closes only the duplicate.
    const int fd = fcntl(saved_, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return stderr;
    own_ = fdopen(fd, "w");
    if (own_ == nullptr) {
      close(fd);
      return stderr;
    }
    std::setvbuf(own_, nullptr, _IONBF, 0);
  }
  return own_;
}

void QuietStderr::Hush() {
  if (letThrough_ || saved_ >= 0) return;
  // Text already buffered must still reach the real stderr.
  std::fflush(stderr);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_ >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
    close(saved_);
    saved_ = -1;
  }
  close(nowhere);
}

void QuietStderr::Speak() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  saved_ = -1;
}

}  // namespace orbilux
