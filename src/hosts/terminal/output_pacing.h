// Back-pressure: a frame goes to the terminal only as fast as it takes it. A
// frame it has not taken by the next one makes that one be skipped, never
// queued, so a slow terminal (or link) shows fewer frames, not late ones.
#pragma once

#include <cstddef>

#include "hosts/terminal/byte_buffer.h"

namespace orbilux {

class OutputPacer {
 public:
  explicit OutputPacer(size_t capacity) : out_(capacity) {}

  // Where the next frame is put together; only while !Busy().
  ByteBuffer& Frame() { return out_; }
  // Sends the frame as far as the terminal takes it now.
  void Send(int fd);
  // Writes what is left of the frame, waiting at most `timeoutMillis`.
  void Flush(int fd, int timeoutMillis);
  // Forgets what is left (the terminal is left before it goes).
  void Drop() { pending_ = written_ = 0; }
  // Part of the last frame is still to go.
  bool Busy() const { return pending_ > 0; }
  // Part of the last frame went out, and part of it is still to go.
  bool Cut() const { return written_ > 0 && written_ < pending_; }
  // Writing failed: the terminal has gone.
  bool Gone() const { return gone_; }

 private:
  ByteBuffer out_;
  size_t pending_ = 0, written_ = 0;  // out_[written_, pending_) is still to go
  bool gone_ = false;
};

}  // namespace orbilux
