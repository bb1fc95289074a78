// Keeps what libraries print on their own (SDL, Mesa, libwayland, D-Bus) out
// of the user's terminal: while a QuietStderr lives, whatever is written to
// file descriptor 2 goes to /dev/null, except while it lets the program's
// own messages speak.
#pragma once

#include <cstdio>

namespace orbilux {

class QuietStderr {
 public:
  // `letThrough` (--verbose) changes nothing.
  explicit QuietStderr(bool letThrough);
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

  // The real stderr back, for the program's own messages.
  void Speak();
  // Quiet again (unless letting through).
  void Hush();
  // Where the program's own messages go while it is quiet: a stream on the
  // real stderr (stderr itself when nothing is held back).
  std::FILE* Messages();

 private:
  bool letThrough_;
  int saved_ = -1;            // the real stderr while it is quiet
  std::FILE* own_ = nullptr;  // Messages(), once asked for
};

}  // namespace orbilux
