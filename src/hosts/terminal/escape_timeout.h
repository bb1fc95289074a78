// The terminal's input and its timing: a lone Esc is told from the start of a
// sequence by the time to the next byte.
#pragma once

#include <cstdint>

#include "hosts/terminal/input_parser.h"

namespace orbilux {

// Locally the rest of a sequence follows at once; over SSH it may come later.
inline constexpr int64_t kEscapeTimeoutLocalNanos = 40'000'000;
inline constexpr int64_t kEscapeTimeoutRemoteNanos = 200'000'000;

// The timeout for this session: the remote one when it runs over SSH.
int64_t EscapeTimeoutNanos();

// Reads the terminal's input into the parser and gives up waiting for the
// rest of a sequence once the timeout ran out.
class TimedInput {
 public:
  explicit TimedInput(int64_t timeoutNanos) : timeout_(timeoutNanos) {}

  // Reads all there is on `fd` (non-blocking), timed by the monotonic clock.
  // End of input or an error means the terminal has gone: Gone() from then on.
  void Read(int fd, TerminalEventSink& sink);
  // What is held is taken as typed once the timeout ran out.
  void Expire(int64_t now, TerminalEventSink& sink);
  // When Expire would next act, or -1 when nothing is held.
  int64_t ExpiryTime() const;
  bool Gone() const { return gone_; }

 private:
  TerminalInputParser parser_;
  int64_t timeout_;
  int64_t lastInput_ = 0;
  bool gone_ = false;
};

}  // namespace orbilux
