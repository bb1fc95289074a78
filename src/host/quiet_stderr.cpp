/*
 * Swaps file descriptor 2 for the null device and back; saved_ holds the state, with -1 meaning
 * nothing is held back.
 */
#include "host/quiet_stderr.h"

#include <unistd.h>

#include <cstdio>

#include "os/os.h"

namespace orbilux {

QuietStderr::QuietStderr(bool letThrough) : letThrough_(letThrough) { Hush(); }

QuietStderr::~QuietStderr() {
  Speak();
  if (own_ != nullptr) std::fclose(own_);
}

std::FILE* QuietStderr::Messages() {
  if (saved_ < 0) return stderr;
  if (own_ == nullptr) {
    // The stream owns a separate duplicate, so it stays usable after Speak closes saved_.
    const int fd = os::DuplicateDescriptor(saved_);
    if (fd < 0) return stderr;
    own_ = fdopen(fd, "wb");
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
  std::fflush(stderr);
  const int nowhere = os::OpenNullDevice();
  if (nowhere < 0) return;
  saved_ = os::DuplicateDescriptor(STDERR_FILENO);
  if (saved_ >= 0 && os::ReplaceStandardStream(nowhere, STDERR_FILENO) < 0) {
    close(saved_);
    saved_ = -1;
  }
  close(nowhere);
}

void QuietStderr::Speak() {
  if (saved_ < 0) return;
  // Flushed before the swap, so text buffered while quiet goes to the null device and not to the
  // restored stderr.
  std::fflush(stderr);
  os::ReplaceStandardStream(saved_, STDERR_FILENO);
  close(saved_);
  saved_ = -1;
}

}  // namespace orbilux
