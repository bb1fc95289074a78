// Keeps what libraries print on their own (SDL, Mesa, libwayland, D-Bus) out
// of the user's terminal: while a QuietStderr lives, whatever is written to
// file descriptor 2 goes to /dev/null. The program's own messages come
// before it or after it.
#pragma once

namespace orbilux {

class QuietStderr {
 public:
  // `letThrough` (--verbose) changes nothing.
  explicit QuietStderr(bool letThrough);
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;  // the real stderr while it is quiet
};

}  // namespace orbilux
