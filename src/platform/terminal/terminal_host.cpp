#include "platform/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host/host_clock.h"
#include "platform/host/live_session.h"
#include "platform/pc/emulated_pc.h"
#include "platform/terminal/escape_timeout.h"
#include "platform/terminal/output_pacing.h"
#include "platform/terminal/screen_composer.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_stats.h"
#include "platform/terminal/tty.h"
#include "shell/demo.h"
#include "state/demo_state.h"

namespace orbilux {
namespace {

// How long the farewell may wait for a terminal that has taken the restore.
constexpr int kFarewellTimeoutMillis = 300;

struct Settings {
  bool pixels = false;  // --cells pixels: real pixels where the terminal has them
  CellKind kind = CellKind::Braille;
  ColourDepth depth = ColourDepth::Sixteen;
  int64_t escapeTimeout = kEscapeTimeoutLocalNanos;
};

bool ParseCells(const std::string& name, Settings& settings) {
  static constexpr std::pair<std::string_view, CellKind> kKinds[] = {
      {"braille", CellKind::Braille},
      {"sextant", CellKind::Sextant},
      {"halfblock", CellKind::HalfBlock},
      {"ascii", CellKind::Ascii}};
  if (name == "pixels") {
    settings.pixels = true;
    return true;
  }
  for (const auto& [text, kind] : kKinds) {
    if (name == text) {
      settings.kind = kind;
      return true;
    }
  }
  return false;
}

// The PC's host in a terminal: waits on the terminal's input, the signals
// and room for output at once, and shows each presented screen as far as the
// terminal keeps up.
class TerminalHost final : public PcHost, private TerminalEventSink {
 public:
  explicit TerminalHost(const Settings& settings)
      : settings_(settings),
        input_(settings.escapeTimeout),
        output_(kMaxCells * kMaxBytesPerCell + kMaxPictureBytes + 4096),
        composer_(settings.kind, settings.depth) {}

  // Raw mode and the alternate screen. Returns an empty text, or why the
  // terminal cannot be used (then it is left as found).
  [[nodiscard]] std::string Start() {
    std::string why = tty::Open();
    if (!why.empty()) return why;
    SetTerminalSequences(false, false, false);
    if (!tty::Enter()) {
      tty::Close();
      return "cannot put the terminal into raw mode";
    }
    return {};
  }

  // Asks the terminal what it speaks; waits for its DA1 answer, at most
  // kQueryTimeoutNanos. Keys typed meanwhile go into `keys`.
  void Query(KeyBuffer& keys) {
    keys_ = &keys;
    const std::string query = CapabilityQueries(settings_.pixels);
    tty::WriteAll(query.data(), query.size(), 100);
    const int64_t deadline = NowNanos() + kQueryTimeoutNanos;
    while (!capabilities_.answered && !Stopping()) {
      const int64_t now = NowNanos();
      if (now >= deadline) break;
      Wait(deadline, now);
      ServiceSignals();
    }
    capabilities_.FillCellSize(tty::QuerySize());
    if (settings_.pixels) {
      if (const auto protocol = PixelProtocolOf(capabilities_)) {
        composer_.UsePixels(*protocol);
        kittyGraphics_ = *protocol == PixelProtocol::Kitty;
      } else {
        pixelsRefused_ = true;
      }
    }
    SetTerminalSequences(capabilities_.kittyKeyboard, kittyGraphics_,
                         capabilities_.synchronizedOutput);
    if (capabilities_.kittyKeyboard) tty::WriteAll("\x1b[>1u", 5, 100);
    composer_.RequestRepaint();
  }

  // Leaves the terminal as it was found, then writes `farewell` (if any),
  // and within a bound even where the terminal stopped reading: the frame
  // still going out is dropped (the leave sequence ends one cut off), the
  // restore and then the farewell wait a little for the terminal, never for
  // good. False when the farewell did not all go.
  [[nodiscard]] bool Finish(const ScreenMemory* farewell) {
    output_.Drop();
    tty::Leave();
    bool written = true;
    if (farewell != nullptr) {
      std::array<char, kTextScreenUtf8Capacity> text{};
      const size_t length = TextScreenAsUtf8(*farewell, text.data(), text.size());
      written = !tty::Stalled() && tty::WriteAll(text.data(), length, kFarewellTimeoutMillis);
    }
    tty::Close();
    return written;
  }

  TerminalStats& Stats() { return stats_; }
  bool PixelsRefused() const { return pixelsRefused_; }

  // --- PcHost ---------------------------------------------------------------

  int64_t NowNanos() override { return MonotonicNanos(); }

  void SleepUntil(int64_t deadline, KeyBuffer& keys) override {
    keys_ = &keys;
    for (;;) {
      ServiceSignals();
      if (Stopping()) return;
      const int64_t now = NowNanos();
      if (now >= deadline) return;
      Wait(deadline, now);
    }
  }

  void PollKeys(KeyBuffer& keys) override {
    keys_ = &keys;
    ServiceSignals();
    input_.Read(tty::InputFd(), *this);
    input_.Expire(NowNanos(), *this);
  }

  bool WaitForKey(KeyBuffer& keys) override {
    keys_ = &keys;
    for (;;) {
      ServiceSignals();
      if (Stopping()) return false;
      if (!keys.Empty()) return true;
      // A resize at the prompt lays the title screen out again at once.
      if (resized_) Repaint();
      Wait(-1, NowNanos());
    }
  }

  void Present(const ScreenMemory& screen) override {
    lastScreen_ = &screen;
    ServiceSignals();
    const bool graphics = screen.mode == ScreenMode::Graphics;
    if (graphics) stats_.Presented();
    if (output_.Gone() || !tty::Entered()) return;
    if (output_.Busy()) {
      FlushOutput(0);
      if (output_.Busy()) {
        // The terminal has not taken the last frame: skip this one; the
        // next shows everything that changed meanwhile.
        stats_.Dropped();
        return;
      }
    }
    if (resized_ || composer_.NeedsLayout(screen.mode)) {
      resized_ = false;
      composer_.Layout(screen.mode, tty::QuerySize(), capabilities_);
    }
    ByteBuffer& frame = output_.Frame();
    if (!composer_.Compose(Picture(screen, false), capabilities_.synchronizedOutput, frame)) {
      return;
    }
    if (graphics) stats_.Written(frame.Size());
    SendOutput();
  }

  bool StopRequested() const override { return Stopping(); }

 private:
  bool Stopping() const { return stop_ || input_.Gone() || output_.Gone(); }

  // Waits for input, a signal, room for pending output, the lone-Esc timeout
  // or `deadline` (-1: no deadline), whichever comes first.
  void Wait(int64_t deadline, int64_t now) {
    int64_t until = deadline;
    const int64_t escape = input_.ExpiryTime();
    if (escape >= 0) until = until < 0 ? escape : std::min(until, escape);
    std::array<pollfd, 3> fds{};
    nfds_t count = 0;
    fds[count++] = {tty::SignalFd(), POLLIN, 0};
    if (!input_.Gone()) fds[count++] = {tty::InputFd(), POLLIN, 0};
    if (output_.Busy()) fds[count++] = {tty::OutputFd(), POLLOUT, 0};
    timespec timeout{};
    if (until >= 0) {
      const int64_t left = std::max<int64_t>(until - now, 0);
      timeout.tv_sec = static_cast<time_t>(left / 1'000'000'000);
      timeout.tv_nsec = static_cast<long>(left % 1'000'000'000);
    }
    const int ready = ppoll(fds.data(), count, until >= 0 ? &timeout : nullptr, nullptr);
    if (ready > 0) {
      for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == tty::InputFd()) input_.Read(tty::InputFd(), *this);
        if (fds[i].fd == tty::OutputFd()) {
          FlushOutput(0);
        }
      }
    }
    input_.Expire(NowNanos(), *this);
  }

  void OnEvent(const TerminalEvent& event) override {
    if (capabilities_.Take(event)) return;
    // With the kitty keyboard protocol Ctrl-C and Ctrl-Z come as keys, not
    // as signals.
    if (event.key == KeyText::Char('\x03')) {
      stop_ = true;
    } else if (event.key == KeyText::Char('\x1a')) {
      suspendWanted_ = true;
    } else if (keys_ != nullptr) {
      keys_->Push(event.key);
    }
  }

  void ServiceSignals() {
    const SignalRequests asked = signals_.Take();
    if (asked.stop) stop_ = true;
    if (asked.resize) resized_ = true;
    if (asked.suspend) suspendWanted_ = true;
    if (asked.resume) EnteredAgain(tty::Enter());
    if (suspendWanted_) {
      suspendWanted_ = false;
      FlushOutput(200);
      output_.Drop();
      EnteredAgain(signals_.Suspend());
    }
  }

  // Back in raw mode after a stop: everything is drawn anew.
  void EnteredAgain(bool entered) {
    if (!entered) {
      stop_ = true;
      return;
    }
    Repaint();
  }

  // Writes what is pending, waiting up to `millis` for the terminal, or the
  // new frame; then tells tty whether a frame is cut off, for the leave
  // sequence to end it.
  void FlushOutput(int millis) {
    output_.Flush(tty::OutputFd(), millis);
    tty::SetFrameOpen(output_.Cut());
  }
  void SendOutput() {
    output_.Send(tty::OutputFd());
    tty::SetFrameOpen(output_.Cut());
  }

  void Repaint() {
    composer_.RequestRepaint();
    if (lastScreen_ != nullptr) Present(*lastScreen_);
  }

  Settings settings_;
  Capabilities capabilities_;
  TimedInput input_;
  OutputPacer output_;
  ScreenComposer composer_;
  TerminalSignals signals_;
  TerminalStats stats_;
  KeyBuffer* keys_ = nullptr;
  const ScreenMemory* lastScreen_ = nullptr;
  bool kittyGraphics_ = false;  // the picture is drawn with the kitty protocol
  bool pixelsRefused_ = false;
  bool resized_ = true;
  bool stop_ = false;
  bool suspendWanted_ = false;
};

// Starts the figures once the prompt is answered, and ends the run the
// ordinary way (the quit sequence) once the user asked for it by a signal.
class FlightWatch final : public FrameObserver {
 public:
  explicit FlightWatch(TerminalHost& host) : host_(host) {}
  LoopControl PromptAnswered(const DemoState&) override {
    host_.Stats().Start();
    return host_.StopRequested() ? LoopControl::Quit : LoopControl::Continue;
  }
  LoopControl FrameEnded(const DemoState&) override {
    return host_.StopRequested() ? LoopControl::Quit : LoopControl::Continue;
  }

 private:
  TerminalHost& host_;
};

}  // namespace

bool TerminalAvailable() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

int RunTerminal(const Options& options) {
  Settings settings;
  if (!ParseCells(options.cells, settings)) {
    std::fprintf(
        stderr, "orbilux: --cells takes braille, sextant, halfblock, ascii or pixels, not \"%s\"\n",
        options.cells.c_str());
    return 2;
  }
  if (!TerminalAvailable()) {
    std::fprintf(stderr, "orbilux: --terminal needs a terminal on standard input and output\n");
    return 2;
  }
  settings.depth = ColourDepthOf(std::getenv("COLORTERM"), std::getenv("TERM"));
  settings.escapeTimeout = EscapeTimeoutNanos();

  auto host = std::make_unique<TerminalHost>(settings);
  const double hz = options.refreshHz.value_or(kDefaultRefreshHz);
  // Key scripts and output files are checked before the terminal is touched.
  LiveSession session(*host, options, hz);
  int openStatus = 0;
  if (const std::string why = session.Open(openStatus); !why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return openStatus;
  }
  if (const std::string why = host->Start(); !why.empty()) {
    std::fprintf(stderr, "orbilux: %s\n", why.c_str());
    return 2;
  }
  FlightWatch watch(*host);
  // The terminal is asked what it can do once, as the first run starts.
  const DemoEnd end = session.Run(PcSettings{hz, options.uncapped}, watch, [&](EmulatedPc& pc) {
    if (session.Runs() == 1) host->Query(pc.Keys());
  });
  EmulatedPc* pc = &session.Pc();
  const bool farewellWritten = host->Finish(end == DemoEnd::Quit ? &pc->Screen() : nullptr);
  int status = 0;
  for (const std::string& failure : session.Finish(pc->Screen())) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    status = 1;
  }

  if (tty::Stalled() || !farewellWritten) {
    // A terminal that does not read would hold a message on stderr for good.
    if (isatty(STDERR_FILENO) != 1) {
      std::fprintf(stderr,
                   "orbilux: the terminal stopped reading; it was left as found, "
                   "as far as it took it\n");
    }
    return 1;
  }
  if (host->PixelsRefused()) {
    std::fprintf(stderr,
                 "orbilux: this terminal answered neither sixel nor the kitty graphics "
                 "protocol; the picture was drawn in braille\n");
  }
  if (options.stats) {
    host->Stats().Print(session.Counters());
  }
  return status;
}

}  // namespace orbilux
