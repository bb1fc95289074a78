#include "platform/terminal/terminal_host.h"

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

#include "platform/host/host_clock.h"
#include "platform/pc/cp437.h"
#include "platform/pc/emulated_pc.h"
#include "platform/terminal/byte_buffer.h"
#include "platform/terminal/cell_diff.h"
#include "platform/terminal/downscaler.h"
#include "platform/terminal/input_parser.h"
#include "platform/terminal/pixel_picture.h"
#include "platform/terminal/tty.h"
#include "shell/demo.h"
#include "state/demo_state.h"

namespace orbilux {
namespace {

constexpr int64_t kNanosPerMilli = 1'000'000;
// How long the capability queries may take before the terminal's DA1 answer.
constexpr int64_t kQueryTimeout = 300 * kNanosPerMilli;
// A lone Esc is told from the start of a sequence by the time to the next
// byte; over SSH the rest of a sequence may come later.
constexpr int64_t kEscapeTimeoutLocal = 40 * kNanosPerMilli;
constexpr int64_t kEscapeTimeoutRemote = 200 * kNanosPerMilli;

constexpr std::string_view kSyncBegin = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";
constexpr std::string_view kNotice = "Enlarge the terminal to 80x25 to see the whole screen";

struct Settings {
  bool pixels = false;  // --cells pixels: real pixels where the terminal has them
  CellKind kind = CellKind::Braille;
  ColourDepth depth = ColourDepth::Sixteen;
  int64_t escapeTimeout = kEscapeTimeoutLocal;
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

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// What the terminal said about itself in answer to the start-up queries.
struct Capabilities {
  bool answered = false;  // the DA1 answer came
  bool sixel = false;
  bool kittyKeyboard = false;
  bool kittyGraphics = false;
  bool synchronizedOutput = false;
  int cellWidth = 0, cellHeight = 0;  // pixels, 0 when not told
};

// Figures for --stats.
struct Figures {
  uint64_t frames = 0;         // graphics frames presented at a retrace
  uint64_t framesWritten = 0;  // of them, those that changed something
  uint64_t framesDropped = 0;  // the terminal had not taken the last one yet
  uint64_t maxBytes = 0;
  static constexpr size_t kHistogramSize = 1 << 16;
  std::array<uint32_t, kHistogramSize> histogram{};  // written frames by bytes
  int64_t startNanos = 0, startCpu = 0;

  void Record(size_t bytes) {
    ++framesWritten;
    maxBytes = std::max<uint64_t>(maxBytes, bytes);
    ++histogram[std::min(bytes, kHistogramSize - 1)];
  }
  // The median bytes over the written frames, or over all frames counting
  // the unwritten ones as 0 bytes.
  size_t MedianBytes(bool allFrames) const {
    const uint64_t zeros = allFrames ? frames - std::min(frames, framesWritten) : 0;
    const uint64_t total = zeros + framesWritten;
    if (total == 0) return 0;
    uint64_t seen = zeros;
    if (seen * 2 >= total) return 0;
    for (size_t bytes = 0; bytes < kHistogramSize; ++bytes) {
      seen += histogram[bytes];
      if (seen * 2 >= total) return bytes;
    }
    return kHistogramSize - 1;
  }
};

class TerminalHost final : public PcHost, private TerminalEventSink {
 public:
  explicit TerminalHost(const Settings& settings)
      : settings_(settings),
        out_(kMaxCells * kMaxBytesPerCell + kMaxPictureBytes + 4096),
        diff_(settings.depth),
        shown_(std::make_unique<Cell[]>(kMaxCells)),
        next_(std::make_unique<Cell[]>(kMaxCells)),
        downscaler_(std::make_unique<Downscaler>()) {}

  // Raw mode and the alternate screen; false (with `error`) when the
  // terminal cannot be used.
  bool Start(std::string& error) {
    if (!tty::Open(error)) return false;
    UpdateSequences();
    if (!tty::Enter()) {
      error = "cannot put the terminal into raw mode";
      tty::Close();
      return false;
    }
    return true;
  }

  // Asks the terminal what it speaks; waits for its DA1 answer, at most
  // kQueryTimeout. Keys typed meanwhile go into `keys`.
  void Query(KeyBuffer& keys) {
    keys_ = &keys;
    std::string query = "\x1b[?u\x1b[?2026$p\x1b[16t";
    if (settings_.pixels) query += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
    query += "\x1b[c";
    tty::WriteAll(query.data(), query.size(), 100);
    const int64_t deadline = NowNanos() + kQueryTimeout;
    while (!capabilities_.answered && !stop_) {
      const int64_t now = NowNanos();
      if (now >= deadline) break;
      Wait(deadline, now);
      ServiceSignals();
    }
    const tty::Size size = tty::QuerySize();
    if (capabilities_.cellWidth == 0 && size.pixelWidth > 0 && size.pixelHeight > 0) {
      capabilities_.cellWidth = size.pixelWidth / size.columns;
      capabilities_.cellHeight = size.pixelHeight / size.rows;
    }
    if (settings_.pixels) {
      if (capabilities_.kittyGraphics) {
        protocol_ = PixelProtocol::Kitty;
        pixelPicture_ = std::make_unique<PixelPicture>();
      } else if (capabilities_.sixel) {
        protocol_ = PixelProtocol::Sixel;
        pixelPicture_ = std::make_unique<PixelPicture>();
      } else {
        pixelsRefused_ = true;
      }
    }
    kittyKeyboard_ = capabilities_.kittyKeyboard;
    UpdateSequences();
    if (kittyKeyboard_) tty::WriteAll("\x1b[>1u", 5, 100);
    fullRepaint_ = true;
  }

  // Leaves the terminal as it was found.
  void Finish() {
    FlushPending(200);
    tty::Close();
  }

  void StartFigures() {
    figures_.startNanos = NowNanos();
    figures_.startCpu = ProcessCpuNanos();
  }

  void PrintFigures(const PcCounters& counters) {
    const double seconds = static_cast<double>(NowNanos() - figures_.startNanos) / 1e9;
    const double cpu = static_cast<double>(ProcessCpuNanos() - figures_.startCpu) / 1e9;
    std::fprintf(stderr,
                 "orbilux: terminal: %llu frames in %.1f s of flight, %llu dropped (the "
                 "terminal was busy), %llu retraces missed; bytes written per frame: median "
                 "%zu, max %llu (median %zu over the %llu frames that changed something); "
                 "CPU %.2f%% of one core\n",
                 static_cast<unsigned long long>(figures_.frames), seconds,
                 static_cast<unsigned long long>(figures_.framesDropped),
                 static_cast<unsigned long long>(counters.missedRetraces),
                 figures_.MedianBytes(true), static_cast<unsigned long long>(figures_.maxBytes),
                 figures_.MedianBytes(false),
                 static_cast<unsigned long long>(figures_.framesWritten),
                 seconds > 0 ? 100.0 * cpu / seconds : 0.0);
  }

  bool PixelsRefused() const { return pixelsRefused_; }

  // --- PcHost ---------------------------------------------------------------

  int64_t NowNanos() override { return MonotonicNanos(); }

  void SleepUntil(int64_t deadline, KeyBuffer& keys) override {
    keys_ = &keys;
    for (;;) {
      ServiceSignals();
      if (stop_) return;
      const int64_t now = NowNanos();
      if (now >= deadline) return;
      Wait(deadline, now);
    }
  }

  void PollKeys(KeyBuffer& keys) override {
    keys_ = &keys;
    ServiceSignals();
    ReadInput();
    ExpireEscape(NowNanos());
  }

  bool WaitForKey(KeyBuffer& keys) override {
    keys_ = &keys;
    for (;;) {
      ServiceSignals();
      if (stop_) return false;
      if (!keys.Empty()) return true;
      // A resize at the prompt lays the title screen out again at once.
      if (resized_) Repaint();
      Wait(-1, NowNanos());
    }
  }

  void Present(const ScreenMemory& screen) override {
    lastScreen_ = &screen;
    ServiceSignals();
    if (screen.mode == ScreenMode::Graphics) ++figures_.frames;
    if (outputDead_ || !tty::Entered()) return;
    if (pending_ > 0) {
      FlushPending(0);
      if (pending_ > 0) {
        // The terminal has not taken the last frame: skip this one; the
        // next shows everything that changed meanwhile.
        ++figures_.framesDropped;
        return;
      }
    }
    if (resized_ || fullRepaint_ || screen.mode != layoutMode_) Layout(screen.mode);
    out_.Clear();
    if (capabilities_.synchronizedOutput) out_.Append(kSyncBegin);
    const size_t head = out_.Size();
    if (fullRepaint_) {
      out_.Append("\x1b[0m\x1b[H\x1b[2J");
      std::fill_n(shown_.get(), kMaxCells, kBlankCell);
      diff_.ForgetColours();
      if (pixelPicture_) pixelPicture_->Invalidate();
      cursorKnown_ = false;
      fullRepaint_ = false;
    }
    Compose(screen);
    diff_.Encode(shown_.get(), next_.get(), columns_, rows_, 0, 0, out_);
    if (screen.mode == ScreenMode::Graphics && pixelPicture_) {
      if (!pixelPicture_->Encode(screen.ShownPage(), out_)) pixelPicture_->Invalidate();
    }
    PlaceCursor(screen, out_.Size() > head);
    if (out_.Size() == head) return;
    if (capabilities_.synchronizedOutput) out_.Append(kSyncEnd);
    if (out_.Overflowed()) {
      // Cut off: what the terminal shows is unknown now.
      fullRepaint_ = true;
      return;
    }
    if (screen.mode == ScreenMode::Graphics) figures_.Record(out_.Size());
    written_ = 0;
    pending_ = out_.Size();
    FlushPending(0);
  }

  bool StopRequested() const override { return stop_; }

 private:
  // --- Input ---------------------------------------------------------------

  // Waits for input, a signal, room for pending output, the lone-Esc timeout
  // or `deadline` (-1: no deadline), whichever comes first.
  void Wait(int64_t deadline, int64_t now) {
    int64_t until = deadline;
    if (parser_.Waiting()) {
      const int64_t escape = lastInput_ + settings_.escapeTimeout;
      until = until < 0 ? escape : std::min(until, escape);
    }
    std::array<pollfd, 3> fds{};
    nfds_t count = 0;
    fds[count++] = {tty::SignalFd(), POLLIN, 0};
    if (!inputDead_) fds[count++] = {tty::InputFd(), POLLIN, 0};
    if (pending_ > 0 && !outputDead_) fds[count++] = {tty::OutputFd(), POLLOUT, 0};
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
        if (fds[i].fd == tty::InputFd()) ReadInput();
        if (fds[i].fd == tty::OutputFd()) FlushPending(0);
      }
    }
    ExpireEscape(NowNanos());
  }

  void ReadInput() {
    if (inputDead_) return;
    std::array<uint8_t, 1024> bytes;
    for (;;) {
      const ssize_t n = read(tty::InputFd(), bytes.data(), bytes.size());
      if (n > 0) {
        lastInput_ = NowNanos();
        parser_.Feed(bytes.data(), static_cast<size_t>(n), *this);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      // End of input or an error: the terminal has gone.
      inputDead_ = true;
      stop_ = true;
      return;
    }
  }

  void ExpireEscape(int64_t now) {
    if (parser_.Waiting() && now - lastInput_ >= settings_.escapeTimeout) parser_.Expire(*this);
  }

  void OnEvent(const TerminalEvent& event) override {
    switch (event.kind) {
      case TerminalEvent::Kind::Key:
        // With the kitty keyboard protocol Ctrl-C and Ctrl-Z come as keys,
        // not as signals.
        if (event.key == KeyText::Char('\x03')) {
          stop_ = true;
        } else if (event.key == KeyText::Char('\x1a')) {
          suspendWanted_ = true;
        } else if (keys_ != nullptr) {
          keys_->Push(event.key);
        }
        return;
      case TerminalEvent::Kind::PrimaryAttributes:
        capabilities_.answered = true;
        capabilities_.sixel = event.sixel;
        return;
      case TerminalEvent::Kind::KittyKeyboard: capabilities_.kittyKeyboard = true; return;
      case TerminalEvent::Kind::KittyGraphics:
        capabilities_.kittyGraphics = event.graphicsOk;
        return;
      case TerminalEvent::Kind::ModeReport:
        if (event.mode.mode == 2026) {
          capabilities_.synchronizedOutput = event.mode.state == 1 || event.mode.state == 2;
        }
        return;
      case TerminalEvent::Kind::CellSize:
        if (event.cell.height > 0 && event.cell.width > 0) {
          capabilities_.cellHeight = event.cell.height;
          capabilities_.cellWidth = event.cell.width;
        }
        return;
    }
  }

  // --- Signals ---------------------------------------------------------------

  void ServiceSignals() {
    for (int signal = tty::TakeSignal(); signal != 0; signal = tty::TakeSignal()) {
      switch (signal) {
        case SIGINT:
        case SIGTERM:
        case SIGHUP: stop_ = true; break;
        case SIGWINCH: resized_ = true; break;
        case SIGTSTP: suspendWanted_ = true; break;
        case SIGCONT:
          // Continued after a stop the program did not make itself: the
          // shell may have changed the terminal's settings meanwhile.
          if (resumedItself_) {
            resumedItself_ = false;
          } else if (tty::Entered()) {
            Resume();
          }
          break;
        default: break;
      }
    }
    if (suspendWanted_) Suspend();
  }

  // Ctrl-Z: the terminal as it was found, then stop; on resume raw mode
  // again and everything drawn anew.
  void Suspend() {
    suspendWanted_ = false;
    FlushPending(200);
    pending_ = 0;
    tty::Leave();
    struct sigaction ours {
    }, fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGTSTP, &fallback, &ours);
    raise(SIGTSTP);  // stops here until continued
    sigaction(SIGTSTP, &ours, nullptr);
    resumedItself_ = true;  // the SIGCONT that woke us is in the pipe
    if (!tty::Enter()) {
      stop_ = true;
      return;
    }
    Repaint();
  }

  void Resume() {
    if (!tty::Enter()) {
      stop_ = true;
      return;
    }
    Repaint();
  }

  void Repaint() {
    fullRepaint_ = true;
    if (lastScreen_ != nullptr) Present(*lastScreen_);
  }

  void UpdateSequences() {
    std::string enter = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
    if (kittyKeyboard_) enter += "\x1b[>1u";
    // CAN first ends any sequence a cut-off frame left open.
    std::string leave = "\x18\x1b[?2026l";
    if (protocol_ == PixelProtocol::Kitty && pixelPicture_) leave += "\x1b_Ga=d,q=2\x1b\\";
    if (kittyKeyboard_) leave += "\x1b[<u";
    leave += "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
    tty::SetSequences(enter, leave);
  }

  // --- Output ---------------------------------------------------------------

  // Writes what is left of the last frame, waiting at most `timeoutMillis`.
  void FlushPending(int timeoutMillis) {
    while (pending_ > written_ && !outputDead_) {
      const ssize_t n = write(tty::OutputFd(), out_.Data() + written_, pending_ - written_);
      if (n > 0) {
        written_ += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) {
        outputDead_ = true;
        stop_ = true;
        break;
      }
      if (timeoutMillis <= 0) return;
      pollfd out{tty::OutputFd(), POLLOUT, 0};
      poll(&out, 1, timeoutMillis);
      timeoutMillis = 0;
    }
    pending_ = written_ = 0;
  }

  void Layout(ScreenMode mode) {
    const tty::Size size = tty::QuerySize();
    resized_ = false;
    if (size.columns != terminalColumns_ || size.rows != terminalRows_) fullRepaint_ = true;
    if (mode != layoutMode_) fullRepaint_ = true;
    terminalColumns_ = size.columns;
    terminalRows_ = size.rows;
    columns_ = std::clamp(size.columns, 1, kMaxTerminalColumns);
    rows_ = std::clamp(size.rows, 1, kMaxTerminalRows);
    layoutMode_ = mode;
    double aspect = 2.0;
    if (capabilities_.cellWidth > 0 && capabilities_.cellHeight > 0) {
      aspect = static_cast<double>(capabilities_.cellHeight) / capabilities_.cellWidth;
    }
    picture_ = FitCellPicture(columns_, rows_, aspect);
    downscaler_->Configure(settings_.kind, picture_.columns, picture_.rows);
    if (pixelPicture_) {
      pixelPicture_->Configure(protocol_, picture_, capabilities_.cellWidth,
                               capabilities_.cellHeight);
    }
  }

  void Compose(const ScreenMemory& screen) {
    std::fill_n(next_.get(), columns_ * rows_, kBlankCell);
    if (screen.mode == ScreenMode::Graphics) {
      if (!pixelPicture_) {
        downscaler_->Draw(screen.ShownPage(), next_.get() + picture_.top * columns_ + picture_.left,
                          columns_);
      }
      return;
    }
    const bool small = columns_ < kTextColumns || rows_ < kTextRows;
    const int rows = std::min(small ? rows_ - 1 : rows_, kTextRows);
    const int columns = std::min(columns_, kTextColumns);
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const TextCell& text = screen.Cell(row + 1, column + 1);
        Cell& cell = next_[static_cast<size_t>(row * columns_ + column)];
        cell.glyph = IsBlankCharacter(text.character)
                         ? U' '
                         : static_cast<char32_t>(kCp437ToUnicode[text.character]);
        cell.foreground = static_cast<uint8_t>(text.attribute & 0x0F);
        cell.background = static_cast<uint8_t>(text.attribute >> 4 & 0x0F);
      }
    }
    if (small) {
      Cell* notice = next_.get() + (rows_ - 1) * columns_;
      const int length = std::min(columns_, static_cast<int>(kNotice.size()));
      for (int i = 0; i < length; ++i) {
        notice[i] = Cell{static_cast<char32_t>(kNotice[static_cast<size_t>(i)]), 0, 7};
      }
    }
  }

  // The text screen shows its cursor where the next character goes; the
  // graphics screen shows none.
  void PlaceCursor(const ScreenMemory& screen, bool moved) {
    const bool visible = screen.mode == ScreenMode::Text && screen.cursorRow <= rows_ &&
                         screen.cursorColumn <= columns_;
    if (!visible) {
      if (!cursorKnown_ || cursorVisible_) out_.Append("\x1b[?25l");
      cursorVisible_ = false;
      cursorKnown_ = true;
      return;
    }
    if (!moved && cursorKnown_ && cursorVisible_ && cursorRow_ == screen.cursorRow &&
        cursorColumn_ == screen.cursorColumn) {
      return;
    }
    out_.Append("\x1b[");
    out_.AppendNumber(static_cast<uint32_t>(screen.cursorRow));
    out_.AppendChar(';');
    out_.AppendNumber(static_cast<uint32_t>(screen.cursorColumn));
    out_.Append("H\x1b[?25h");
    cursorKnown_ = cursorVisible_ = true;
    cursorRow_ = screen.cursorRow;
    cursorColumn_ = screen.cursorColumn;
  }

  Settings settings_;
  Capabilities capabilities_;
  TerminalInputParser parser_;
  KeyBuffer* keys_ = nullptr;
  int64_t lastInput_ = 0;

  ByteBuffer out_;
  size_t pending_ = 0, written_ = 0;  // out_[written_, pending_) is still to go
  CellDiff diff_;
  std::unique_ptr<Cell[]> shown_, next_;
  std::unique_ptr<Downscaler> downscaler_;
  std::unique_ptr<PixelPicture> pixelPicture_;
  PixelProtocol protocol_ = PixelProtocol::Sixel;
  bool pixelsRefused_ = false;
  bool kittyKeyboard_ = false;

  const ScreenMemory* lastScreen_ = nullptr;
  ScreenMode layoutMode_ = ScreenMode::Text;
  int terminalColumns_ = 0, terminalRows_ = 0;
  int columns_ = 80, rows_ = 24;
  PictureRect picture_;
  bool cursorKnown_ = false, cursorVisible_ = false;
  int cursorRow_ = 0, cursorColumn_ = 0;

  bool fullRepaint_ = true;
  bool resized_ = true;
  bool stop_ = false;
  bool suspendWanted_ = false;
  bool resumedItself_ = false;
  bool inputDead_ = false;
  bool outputDead_ = false;
  Figures figures_;
};

// Ends the run the ordinary way (the quit sequence) once the user asked for
// it by a signal.
class StopObserver final : public FrameObserver {
 public:
  explicit StopObserver(TerminalHost& host) : host_(host) {}
  LoopControl PromptAnswered(const DemoState&) override {
    host_.StartFigures();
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
  const char* colourTerm = std::getenv("COLORTERM");
  if (colourTerm != nullptr &&
      (std::strcmp(colourTerm, "truecolor") == 0 || std::strcmp(colourTerm, "24bit") == 0)) {
    settings.depth = ColourDepth::TrueColour;
  }
  if (EnvironmentSet("SSH_CONNECTION") || EnvironmentSet("SSH_TTY")) {
    settings.escapeTimeout = kEscapeTimeoutRemote;
  }

  auto host = std::make_unique<TerminalHost>(settings);
  std::string error;
  if (!host->Start(error)) {
    std::fprintf(stderr, "orbilux: %s\n", error.c_str());
    return 2;
  }
  const double hz = options.refreshHz.value_or(kDefaultRefreshHz);
  auto pc = std::make_unique<EmulatedPc>(*host, PcSettings{hz, options.uncapped});
  host->Query(pc->Keys());
  auto program = std::make_unique<DemoState>();
  StopObserver observer(*host);
  const DemoEnd end = RunDemo(*program, *pc, observer);
  host->Finish();

  if (end == DemoEnd::Quit) WriteTextScreen(stdout, pc->Screen());
  if (host->PixelsRefused()) {
    std::fprintf(stderr,
                 "orbilux: this terminal answered neither sixel nor the kitty graphics "
                 "protocol; the picture was drawn in braille\n");
  }
  if (options.stats) host->PrintFigures(pc->Counters());
  return 0;
}

}  // namespace orbilux
