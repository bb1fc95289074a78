#include "hosts/terminal/output_pacing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

namespace orbilux {
namespace {

// A pipe standing for a terminal that takes only as much as its buffer holds.
struct SlowTerminal {
  int fds[2] = {-1, -1};
  SlowTerminal() {
    EXPECT_EQ(pipe2(fds, O_NONBLOCK), 0);
    fcntl(fds[1], F_SETPIPE_SZ, 4096);
  }
  ~SlowTerminal() {
    close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  size_t Capacity() const { return static_cast<size_t>(fcntl(fds[1], F_GETPIPE_SZ)); }
  std::string Drain() {
    std::string got;
    std::vector<char> chunk(1 << 16);
    ssize_t n = 0;
    while ((n = read(fds[0], chunk.data(), chunk.size())) > 0)
      got.append(chunk.data(), static_cast<size_t>(n));
    return got;
  }
};

TEST(OutputPacer, AFrameTheTerminalCannotTakeAtOnceGoesOnLaterWhole) {
  SlowTerminal terminal;
  const size_t size = terminal.Capacity() * 3;
  OutputPacer pacer(size + 16);
  std::string frame;
  for (size_t i = 0; i < size; ++i) frame += static_cast<char>('a' + i % 26);
  pacer.Frame().Clear();
  pacer.Frame().Append(frame);
  pacer.Send(terminal.fds[1]);
  EXPECT_TRUE(pacer.Busy());  // the rest waits, the caller is not held up

  std::string got;
  while (pacer.Busy()) {
    got += terminal.Drain();
    pacer.Flush(terminal.fds[1], 0);
  }
  got += terminal.Drain();
  EXPECT_EQ(got, frame);
  EXPECT_FALSE(pacer.Gone());
}

TEST(OutputPacer, ATerminalThatWentAwayIsGoneNotBusy) {
  // A terminal that hung up fails the write (EIO); a pipe without a reader
  // would signal instead, so that signal is ignored here.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  SlowTerminal terminal;
  close(terminal.fds[0]);
  terminal.fds[0] = open("/dev/null", O_RDONLY);
  OutputPacer pacer(64);
  pacer.Frame().Clear();
  pacer.Frame().Append("frame");
  pacer.Send(terminal.fds[1]);
  EXPECT_TRUE(pacer.Gone());
  EXPECT_FALSE(pacer.Busy());
  std::signal(SIGPIPE, previous);
}

}  // namespace
}  // namespace orbilux
