// The terminal host: the demo in the terminal it was started from, on the
// monotonic clock. (Its row of the host table, run/host_rows.h, says the
// same to the command line.)
//  [x] --cells: braille, sextant, half blocks, ASCII, or sixel/kitty pixels
//  [x] --stats: frames, bytes written, CPU, the cells chosen
//  [x] stop signals (SIGINT, SIGTERM, SIGHUP); resize, Ctrl-Z and resume
//  [x] --loop
//  [ ] captures, pause, gamepads, --refresh host, --frames, --keys -, window options
#include "hosts/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/error.h"
#include "common/printable_text.h"
#include "host/host_signals.h"
#include "hosts/terminal/cell_choice.h"
#include "hosts/terminal/escape_timeout.h"
#include "hosts/terminal/farewell_text.h"
#include "hosts/terminal/output_pacing.h"
#include "hosts/terminal/screen_composer.h"
#include "hosts/terminal/terminal_capabilities.h"
#include "hosts/terminal/terminal_signals.h"
#include "hosts/terminal/terminal_stats.h"
#include "hosts/terminal/tty.h"
#include "options/option_table.h"
#include "os/os.h"
#include "outputs/flight_link.h"
#include "pc/emulated_pc.h"
#include "session/host.h"
#include "session/session.h"
#include "session_files/disk_files.h"

namespace orbilux {
namespace {

// How long the farewell may wait for a terminal that has taken the restore.
constexpr int kFarewellTimeoutMillis = 300;
// A wait that found no input holds for this long.
constexpr int64_t kInputLookHoldsNanos = 1'000'000;

struct Settings {
  bool pixels = false;  // --cells pixels: real pixels where the terminal has them
  CellKind kind = CellKind::Braille;
  ColourDepth depth = ColourDepth::Sixteen;
  TextCharacters text = TextCharacters::Unicode;
  int64_t escapeTimeout = kEscapeTimeoutLocalNanos;
};

// What --cells asks of the terminal (kCellNames names the choices).
void UseCells(Options::CellChoice cells, Settings& settings) {
  using Choice = Options::CellChoice;
  switch (cells) {
    case Choice::Braille: settings.kind = CellKind::Braille; return;
    case Choice::Sextant: settings.kind = CellKind::Sextant; return;
    case Choice::HalfBlock: settings.kind = CellKind::HalfBlock; return;
    case Choice::Ascii: settings.kind = CellKind::Ascii; return;
    case Choice::Pixels: settings.pixels = true; return;
  }
}

// The --cells value given, empty where the terminal chose.
std::string_view CellsAsked(const Options& options) {
  if (!options.cellsGiven) return {};
  for (const auto& [name, choice] : kCellNames) {
    if (choice == options.cells) return name;
  }
  return {};
}

// The host in a terminal: waits on the terminal's input, the signals and
// room for output at once, and shows each picture as far as the terminal
// keeps up.
class TerminalHost final : public Host, public HostObserver, private TerminalEventSink {
 public:
  HostObserver* Observer() override { return this; }
  explicit TerminalHost(const Settings& settings)
      : settings_(settings),
        input_(settings.escapeTimeout),
        output_(kMaxCells * kMaxBytesPerCell + kMaxPictureBytes + 4096),
        composer_(settings.kind, settings.depth, TextGlyphsOf(settings.text)) {}

  // Raw mode and the alternate screen, or why the terminal cannot be used
  // (then it is left as found).
  Status Start() {
    if (Status opened = tty::Open(); !opened) return opened;
    SetTerminalSequences(false, false, false);
    if (!tty::Enter()) {
      tty::Close();
      return UsageError("cannot put the terminal into raw mode");
    }
    return {};
  }

  // Asks the terminal what it speaks; waits for its DA1 answer, at most
  // kQueryTimeoutNanos, and as long again for sixel's own queries where it
  // has sixel. Keys typed meanwhile go to the sink.
  void Query() {
    AskAndWait(CapabilityQueries(settings_.pixels));
    AskAndWait(SixelQueries(capabilities_, settings_.pixels));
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

  // Writes `query` (if any) and waits for the DA1 answer that ends it.
  void AskAndWait(const std::string& query) {
    if (query.empty()) return;
    const int answers = capabilities_.answers;
    tty::WriteAll(query.data(), query.size(), 100);
    const int64_t deadline = Now() + kQueryTimeoutNanos;
    while (capabilities_.answers == answers && !Stopping()) {
      const int64_t now = Now();
      if (now >= deadline) break;
      Wait(deadline, now);
      ServiceSignals();
    }
  }

  // Leaves the terminal as it was found, within a bound even where the
  // terminal stopped reading: the frame still going out is dropped (the leave
  // sequence ends one cut off).
  void Leave() {
    output_.Drop();
    tty::Leave();
  }
  void Close() { tty::Close(); }

  // The farewell waits a little for the terminal, never for good.
  Status WriteFarewell(const Picture& farewell, std::FILE* stream) override {
    std::array<char, kTextScreenUtf8Capacity> text{};
    const size_t length =
        FarewellText(farewell.Screen(), TextGlyphsOf(settings_.text), text.data(), text.size());
    const std::string_view shown(text.data(), length);
    if (stream != stdout) return WriteText(shown, stream);
    if (!tty::Stalled() && tty::WriteAll(shown.data(), shown.size(), kFarewellTimeoutMillis)) {
      return {};
    }
    return Stalled();
  }

  // A terminal that does not read would hold a message on stderr for good.
  static tl::unexpected<Error> Stalled() {
    return Failure(
        isatty(STDERR_FILENO) == 1
            ? std::string()
            : "the terminal stopped reading; it was left as found, as far as it took it");
  }

  TerminalStats& Stats() { return stats_; }
  bool PixelsRefused() const { return pixelsRefused_; }

  // --- Host -----------------------------------------------------------------

  void SetKeySink(KeySink& sink) override { sink_ = &sink; }

  int64_t Now() override { return os::MonotonicNanos(); }

  // The input is read where a wait found it readable and, without a wait,
  // unless a wait found none a moment ago: the frame's key poll right after
  // its wait reads nothing.
  void SleepUntil(int64_t deadline) override {
    inputArrived_ = false;
    ServiceSignals();
    if (os::MonotonicNanos() - kInputLookHoldsNanos >= inputLooked_) ReadInput();
    input_.Expire(Now(), *this);
    for (;;) {
      // A redraw waits for room for it.
      if (Stopping() || inputArrived_ || (RedrawWanted() && !output_.Busy())) return;
      const int64_t now = Now();
      if (now >= deadline) return;
      Wait(deadline, now);
      ServiceSignals();
    }
  }

  // A resize lays the picture out again at once.
  bool RedrawWanted() const override { return resized_ || repaintWanted_; }

  void RunStarting(int run) override {
    // The terminal is asked what it can do once, as the first run starts.
    if (run == 1) Query();
  }

  void FrameEnded(const FrameNews& news) override {
    if (news.frame == 0) stats_.Start();
  }

  void Present(const Picture& picture) override {
    repaintWanted_ = false;
    const ScreenMemory& screen = picture.Screen();
    ServiceSignals();
    const bool graphics = picture.Graphics();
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
  int StopSignal() const override { return stopSignal_; }

 private:
  bool Stopping() const { return stop_ || input_.Gone() || output_.Gone(); }
  // The first signal that asked the run to stop is the one it ends by.
  void Stop(int signal) {
    stop_ = true;
    if (stopSignal_ == 0) stopSignal_ = signal;
  }

  // Waits for input, a signal, room for pending output, the lone-Esc timeout
  // or `deadline` (-1: no deadline), whichever comes first.
  void Wait(int64_t deadline, int64_t now) {
    int64_t until = deadline;
    const int64_t escape = input_.ExpiryTime();
    if (escape >= 0) until = until < 0 ? escape : std::min(until, escape);
    std::array<pollfd, 4> fds{};
    nfds_t count = 0;
    fds[count++] = {os::SignalWakeFd(), POLLIN, 0};
    if (!input_.Gone()) fds[count++] = {tty::InputFd(), POLLIN, 0};
    if (output_.Busy()) fds[count++] = {tty::OutputFd(), POLLOUT, 0};
    timespec timeout{};
    if (until >= 0) {
      const int64_t left = std::max<int64_t>(until - now, 0);
      timeout.tv_sec = static_cast<time_t>(left / 1'000'000'000);
      timeout.tv_nsec = static_cast<long>(left % 1'000'000'000);
    }
    const int ready = ppoll(fds.data(), count, until >= 0 ? &timeout : nullptr, nullptr);
    if (ready >= 0) inputLooked_ = os::MonotonicNanos();
    if (ready > 0) {
      for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == tty::InputFd()) ReadInput();
        if (fds[i].fd == tty::OutputFd()) {
          FlushOutput(0);
        }
      }
    }
    input_.Expire(Now(), *this);
  }

  void ReadInput() {
    input_.Read(tty::InputFd(), *this);
    inputLooked_ = os::MonotonicNanos();
  }

  void OnEvent(const TerminalEvent& event) override {
    if (capabilities_.Take(event)) return;
    // With the kitty keyboard protocol Ctrl-C and Ctrl-Z come as keys, not
    // as signals.
    if (event.key == KeyText::Char('\x03')) {
      Stop(SIGINT);
    } else if (event.key == KeyText::Char('\x1a')) {
      suspendWanted_ = true;
    } else if (sink_ != nullptr) {
      inputArrived_ = true;
      sink_->Key(event.key);
    }
  }

  // The self-pipe is read only where a handler says a signal came
  // (os::TakeSignal).
  void ServiceSignals() {
    const SignalRequests asked = signals_.Take();
    if (asked.stop != 0) Stop(asked.stop);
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
    repaintWanted_ = true;
  }

  Settings settings_;
  Capabilities capabilities_;
  TimedInput input_;
  OutputPacer output_;
  ScreenComposer composer_;
  TerminalSignals signals_;
  TerminalStats stats_;
  KeySink* sink_ = nullptr;
  bool inputArrived_ = false;
  bool repaintWanted_ = false;
  bool kittyGraphics_ = false;  // the picture is drawn with the kitty protocol
  bool pixelsRefused_ = false;
  bool resized_ = true;
  bool stop_ = false;
  int64_t inputLooked_ = INT64_MIN;  // MonotonicNanos of the last look at the input
  int stopSignal_ = 0;
  bool suspendWanted_ = false;
};

}  // namespace

bool TerminalAvailable() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

Result<RunEnd> RunTerminal(const Options& options) {
  Settings settings;
  // Without --cells, the cells are what the terminal can show.
  if (options.cellsGiven) UseCells(options.cells, settings);
  if (!TerminalAvailable()) {
    return UsageError("--terminal needs a terminal on standard input and output");
  }
  const CellChoice cells = ChooseCells(TerminalNamesOfEnvironment());
  if (!options.cellsGiven) settings.kind = cells.kind;
  settings.depth = cells.depth;
  settings.text = cells.text;
  settings.escapeTimeout = EscapeTimeoutNanos();

  const HostSignals signals(kTerminalSignals);
  // Key scripts and output files are checked before the terminal is touched.
  Session session(options, std::make_unique<DiskFiles>(options), LoadKeySource);
  if (Status opened = session.Open(HostNamed("terminal").Row().clock); !opened)
    return tl::unexpected(opened.error());
  auto host = std::make_unique<TerminalHost>(settings);
  if (Status started = host->Start(); !started) return tl::unexpected(started.error());
  const double hz = options.refreshHz.value_or(kDefaultRefreshHz);
  const DemoEnd end = session.Run(*host, PcSettings{hz, options.uncapped});
  host->Leave();
  Result<RunEnd> done = session.Finish(*host, end);
  host->Close();
  if (!done) return done;
  if (tty::Stalled()) return TerminalHost::Stalled();
  if (host->PixelsRefused()) {
    Warn(stderr,
         "this terminal answered neither sixel nor the kitty graphics protocol; the picture was "
         "drawn in braille");
  }
  if (options.stats) {
    host->Stats().Print(session.Counters(), CellChoiceText(cells, CellsAsked(options)));
  }
  return done;
}

}  // namespace orbilux
