/*
 * Writes a finished frame to a descriptor that may refuse bytes, and remembers how far it got so
 * that a later call can go on from there.
 */
#include "hosts/terminal/output_pacing.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace orbilux {

void OutputPacer::Send(int fd) {
  written_ = 0;
  pending_ = out_.Size();
  Flush(fd, 0);
}

void OutputPacer::Flush(int fd, int timeoutMillis) {
  while (pending_ > written_ && !gone_) {
    const ssize_t n = write(fd, out_.Data() + written_, pending_ - written_);
    if (n > 0) {
      written_ += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      gone_ = true;
      break;
    }
    if (timeoutMillis <= 0) return;
    pollfd out{fd, POLLOUT, 0};
    poll(&out, 1, timeoutMillis);
    // The wait is spent once: the next refusal returns with the rest still pending.
    timeoutMillis = 0;
  }
  pending_ = written_ = 0;
}

}  // namespace orbilux
