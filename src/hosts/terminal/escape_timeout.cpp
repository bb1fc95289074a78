/*
 * Drains the terminal's descriptor into the parser and stamps each read, so that Expire can tell
 * by the time since the last bytes when to stop waiting.
 */
#include "hosts/terminal/escape_timeout.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "os/os.h"

namespace orbilux {

namespace {
bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}
}  // namespace

int64_t EscapeTimeoutNanos() {
  return EnvironmentSet("SSH_CONNECTION") || EnvironmentSet("SSH_TTY") ? kEscapeTimeoutRemoteNanos
                                                                       : kEscapeTimeoutLocalNanos;
}

void TimedInput::Read(int fd, TerminalEventSink& sink) {
  if (gone_) return;
  std::array<uint8_t, 1024> bytes;
  for (;;) {
    const ssize_t n = read(fd, bytes.data(), bytes.size());
    if (n > 0) {
      lastInput_ = os::MonotonicNanos();
      parser_.Feed(bytes.data(), static_cast<size_t>(n), sink);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Drained for now; on a blocking descriptor read would wait here instead.
    if (n < 0 && errno == EAGAIN) return;
    gone_ = true;
    return;
  }
}

void TimedInput::Expire(int64_t now, TerminalEventSink& sink) {
  // With a 40 ms timeout and the last bytes at 100 ms, this acts from 140 ms on, the time
  // ExpiryTime gives.
  if (parser_.Waiting() && now - lastInput_ >= timeout_) parser_.Expire(sink);
}

int64_t TimedInput::ExpiryTime() const { return parser_.Waiting() ? lastInput_ + timeout_ : -1; }

}  // namespace orbilux
