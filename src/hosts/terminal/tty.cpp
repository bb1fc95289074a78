#include "hosts/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>

namespace orbilux::tty {
namespace {

// Signals after which the terminal is restored and the signal goes on: every
// other one whose default action ends the process. One that was ignored when
// the program started stays ignored.
constexpr std::array<int, 15> kFatalSignals = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT,
                                               SIGQUIT, SIGTRAP, SIGSYS,  SIGUSR1,   SIGUSR2,
                                               SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
// How long the restore may wait for the terminal to take it: a terminal that
// stopped reading must not hold the program.
constexpr int kLeaveTimeoutMillis = 300;

struct Sequence {
  std::array<char, 256> bytes{};
  size_t length = 0;
};

struct State {
  termios saved{};
  int input = -1, output = -1;
  Sequence enter, leave, frameEnd;
  volatile sig_atomic_t entered = 0;
  volatile sig_atomic_t frameOpen = 0;
  volatile sig_atomic_t stalled = 0;
  std::array<struct sigaction, kFatalSignals.size()> oldFatal{};
  bool open = false;
};
State state;

void OnFatalSignal(int signal) {
  Leave();
  // The handler was reset to the default on entry: the signal now does what
  // it would have done.
  raise(signal);
}

void Store(Sequence& sequence, std::string_view text) {
  sequence.length = std::min(text.size(), sequence.bytes.size());
  std::copy_n(text.begin(), sequence.length, sequence.bytes.begin());
}

int OpenTerminal(int fd, int flags) {
  char name[256];
  if (ttyname_r(fd, name, sizeof name) != 0) return -1;
  return open(name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

Status Open() {
  if (state.open) return {};
  if (tcgetattr(STDIN_FILENO, &state.saved) != 0) {
    return UsageError(std::string("cannot read the terminal's settings: ") + std::strerror(errno));
  }
  // Own open file descriptions, so that non-blocking mode never reaches the
  // shell that shares standard input and output.
  state.input = OpenTerminal(STDIN_FILENO, O_RDONLY);
  state.output = OpenTerminal(STDOUT_FILENO, O_WRONLY);
  if (state.input < 0 || state.output < 0) {
    std::string why = std::string("cannot open the terminal: ") + std::strerror(errno);
    CloseFd(state.input);
    CloseFd(state.output);
    return UsageError(std::move(why));
  }
  struct sigaction fatal {};
  fatal.sa_handler = OnFatalSignal;
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
  for (size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], nullptr, &state.oldFatal[i]);
    if (state.oldFatal[i].sa_handler != SIG_IGN) sigaction(kFatalSignals[i], &fatal, nullptr);
  }
  state.open = true;
  return {};
}

void Close() {
  if (!state.open) return;
  Leave();
  for (size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &state.oldFatal[i], nullptr);
  }
  CloseFd(state.input);
  CloseFd(state.output);
  state.open = false;
}

void SetSequences(std::string_view enter, std::string_view leave, std::string_view frameEnd) {
  Store(state.enter, enter);
  Store(state.leave, leave);
  Store(state.frameEnd, frameEnd);
}

void SetFrameOpen(bool open) { state.frameOpen = open ? 1 : 0; }

bool Enter() {
  termios raw = state.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) != 0) return false;
  state.entered = 1;
  // A terminal that takes the enter sequence reads again.
  if (WriteAll(state.enter.bytes.data(), state.enter.length, 500)) state.stalled = 0;
  return true;
}

void Leave() {
  if (state.entered == 0) return;
  state.entered = 0;
  // One write, under one bound: the end of a cut-off frame, then the leave
  // sequence.
  std::array<char, sizeof(Sequence::bytes) * 2> bytes{};
  size_t length = 0;
  if (state.frameOpen != 0) {
    std::copy_n(state.frameEnd.bytes.begin(), state.frameEnd.length, bytes.begin());
    length = state.frameEnd.length;
    state.frameOpen = 0;
  }
  std::copy_n(state.leave.bytes.begin(), state.leave.length, bytes.begin() + length);
  length += state.leave.length;
  if (!WriteAll(bytes.data(), length, kLeaveTimeoutMillis)) state.stalled = 1;
  // At once, not after the output drained: a terminal that stopped reading
  // would never let it drain.
  tcsetattr(STDIN_FILENO, TCSANOW, &state.saved);
}

bool Stalled() { return state.stalled != 0; }

bool Entered() { return state.entered != 0; }

int InputFd() { return state.input; }
int OutputFd() { return state.output; }
Size QuerySize() {
  Size size;
  winsize ws{};
  if (ioctl(state.output, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    size.columns = ws.ws_col;
    size.rows = ws.ws_row;
    size.pixelWidth = ws.ws_xpixel;
    size.pixelHeight = ws.ws_ypixel;
  }
  return size;
}

bool WriteAll(const char* data, size_t length, int timeoutMillis) {
  constexpr int kSlice = 20;
  int waited = 0;
  while (length > 0) {
    const ssize_t n = write(state.output, data, length);
    if (n > 0) {
      data += n;
      length -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    if (waited >= timeoutMillis) return false;
    pollfd out{state.output, POLLOUT, 0};
    poll(&out, 1, kSlice);
    waited += kSlice;
  }
  return true;
}

}  // namespace orbilux::tty
