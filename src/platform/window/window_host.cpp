#include "platform/window/window_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/host/host_clock.h"
#include "platform/pc/emulated_pc.h"
#include "platform/window/key_mapping.h"
#include "platform/window/presenter.h"
#include "platform/window/window_timing.h"
#include "shell/demo.h"

namespace orbilux {
namespace {

constexpr const char* kTitle = "Orbilux v.1b";
constexpr int64_t kNanosPerSecond = 1'000'000'000;
constexpr int64_t kNanosPerMilli = 1'000'000;
// Event waits are cut into slices so a signal is seen soon.
constexpr int kLongestWaitMillis = 50;
// The text cursor covers these lines of its 14-line cell and blinks with the
// retrace: 8 retraces shown, 8 hidden.
constexpr int kCursorFirstLine = 11;
constexpr int kCursorLastLine = 12;
constexpr int kCursorBlinkRetraces = 8;

volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int) { gStopSignal = 1; }

// The last part of a wait, below the millisecond an event wait can resolve.
void SleepPreciselyUntil(int64_t deadline) {
  const timespec until{static_cast<time_t>(deadline / kNanosPerSecond),
                       static_cast<long>(deadline % kNanosPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    if (gStopSignal != 0) return;
  }
}

// SIGINT and SIGTERM end the run like the quit command; the old handlers
// come back afterwards.
class StopSignals {
 public:
  StopSignals() {
    gStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInterrupt_);
    sigaction(SIGTERM, &action, &oldTerminate_);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals() {
    sigaction(SIGINT, &oldInterrupt_, nullptr);
    sigaction(SIGTERM, &oldTerminate_, nullptr);
  }

 private:
  struct sigaction oldInterrupt_ {};
  struct sigaction oldTerminate_ {};
};

// SDL set up for the run and shut down at its end.
class SdlVideo {
 public:
  SdlVideo() {
    // The window's own signal handling above; SDL's would only post a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window surface in plain memory, not a texture of a software OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ok_ = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  ~SdlVideo() {
    if (ok_) SDL_Quit();
  }
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
};

class WindowHost final : public PcHost {
 public:
  WindowHost(SDL_Window* window, Presenter& presenter, double retraceHz)
      : window_(window),
        presenter_(presenter),
        blinkNanos_(static_cast<int64_t>(kCursorBlinkRetraces * 1e9 / retraceHz)),
        startNanos_(MonotonicNanos()),
        startCpuNanos_(ProcessCpuNanos()) {}

  int64_t NowNanos() override { return MonotonicNanos(); }

  void SleepUntil(int64_t deadline, KeyBuffer& keys) override {
    for (;;) {
      TakeEvents(keys);
      const int64_t left = deadline - MonotonicNanos();
      if (left <= 0) return;
      if (left <= 2 * kNanosPerMilli || gStopSignal != 0) break;
      SDL_Event event;
      const auto millis = static_cast<int>((left - kNanosPerMilli) / kNanosPerMilli);
      if (SDL_WaitEventTimeout(&event, std::min(millis, kLongestWaitMillis)) != 0) {
        HandleEvent(event, keys);
      }
    }
    SleepPreciselyUntil(deadline);
  }

  void PollKeys(KeyBuffer& keys) override { TakeEvents(keys); }

  // Blinks the cursor while it waits.
  bool WaitForKey(KeyBuffer& keys) override {
    for (;;) {
      TakeEvents(keys);
      if (!keys.Empty()) return true;
      if (StopRequested()) return false;
      const int64_t now = MonotonicNanos();
      if (shown_ != nullptr && (redrawPending_ || CursorOn(now) != cursorShown_)) Draw(*shown_);
      const int64_t toToggle = blinkNanos_ - (now - startNanos_) % blinkNanos_;
      const auto millis = static_cast<int>(toToggle / kNanosPerMilli) + 1;
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, std::min(millis, kLongestWaitMillis)) != 0) {
        HandleEvent(event, keys);
      }
    }
  }

  void Present(const ScreenMemory& screen) override {
    shown_ = &screen;
    Draw(screen);
    if (screen.mode != ScreenMode::Graphics) return;
    const int64_t now = MonotonicNanos();
    if (lastPresent_ != 0) presentIntervals_.Add(now - lastPresent_);
    lastPresent_ = now;
    // A key read in frame n is drawn in frame n + 1, whose page is shown at
    // the flip that starts frame n + 2, right after frame n + 1 ended.
    size_t kept = 0;
    for (size_t i = 0; i < readCount_; ++i) {
      const ReadKey& key = readKeys_[i];
      if (lastEndedFrame_ > key.frame) {
        keyLatency_.Add(now - key.arrival);
        latencyFromRead_.Add(now - key.read);
      } else {
        readKeys_[kept++] = key;
      }
    }
    readCount_ = kept;
  }

  bool StopRequested() const override { return closed_ || failed_ || gStopSignal != 0; }

  // Called after the prompt (frame 0) and after every frame with the PC's
  // buffer: the keys that left it since were read by the demo.
  void FrameEnded(const KeyBuffer& keys, int64_t frame) {
    lastEndedFrame_ = frame;
    while (pendingCount_ > keys.Size()) {
      const int64_t arrival = pending_[pendingHead_];
      pendingHead_ = (pendingHead_ + 1) % pending_.size();
      --pendingCount_;
      if (frame > 0 && readCount_ < readKeys_.size()) {
        readKeys_[readCount_++] = ReadKey{arrival, MonotonicNanos(), frame};
      }
    }
  }

  bool Failed() const { return failed_; }
  bool FailedInGraphics() const { return failedInGraphics_; }
  const char* FailureReason() const { return failure_.data(); }

  void WriteStats(std::FILE* out, int64_t frames, const PcCounters& counters, double hz) const {
    const double seconds =
        static_cast<double>(MonotonicNanos() - startNanos_) / static_cast<double>(kNanosPerSecond);
    const double cpu = static_cast<double>(ProcessCpuNanos() - startCpuNanos_) /
                       static_cast<double>(kNanosPerSecond);
    const auto ms = [](int64_t nanos) { return static_cast<double>(nanos) / 1e6; };
    std::fprintf(
        out,
        "orbilux: frames %lld, missed retraces %llu, present interval median %.2f ms "
        "p99 %.2f ms, cpu %.1f%% of a core, key latency median %.1f ms max %.1f ms "
        "(%llu keys; from the demo's read median %.1f ms max %.1f ms), retrace %.2f Hz, "
        "%s\n",
        static_cast<long long>(frames), static_cast<unsigned long long>(counters.missedRetraces),
        ms(presentIntervals_.PercentileNanos(0.5)), ms(presentIntervals_.PercentileNanos(0.99)),
        seconds > 0 ? 100.0 * cpu / seconds : 0.0, ms(keyLatency_.PercentileNanos(0.5)),
        ms(keyLatency_.MaxNanos()), static_cast<unsigned long long>(keyLatency_.Count()),
        ms(latencyFromRead_.PercentileNanos(0.5)), ms(latencyFromRead_.MaxNanos()), hz,
        presenter_.PathName());
  }

 private:
  struct ReadKey {
    int64_t arrival = 0;
    int64_t read = 0;
    int64_t frame = 0;
  };

  bool CursorOn(int64_t now) const { return ((now - startNanos_) / blinkNanos_) % 2 == 0; }

  void TakeEvents(KeyBuffer& keys) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) HandleEvent(event, keys);
  }

  void HandleEvent(const SDL_Event& event, KeyBuffer& keys) {
    switch (event.type) {
      case SDL_QUIT: closed_ = true; break;
      case SDL_WINDOWEVENT: HandleWindowEvent(event.window.event); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        presenter_.WindowChanged();
        redrawPending_ = true;
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        const KeyDecision decision = MapKeyDown(key.scancode, key.sym, key.mod);
        dropText_ = decision.kind != KeyDecision::Kind::FromText;
        if (decision.kind == KeyDecision::Kind::Key) Push(decision.key, keys);
        if (decision.kind == KeyDecision::Kind::ToggleFullscreen && event.key.repeat == 0) {
          ToggleFullscreen();
        }
        break;
      }
      case SDL_TEXTINPUT: {
        if (dropText_) {
          dropText_ = false;
          break;
        }
        const char* text = event.text.text;
        while (*text != '\0') {
          const uint8_t character = Cp437FromCodePoint(NextCodePoint(text));
          if (character != 0) Push(KeyText::Char(static_cast<char>(character)), keys);
        }
        break;
      }
      default: break;
    }
  }

  void HandleWindowEvent(uint8_t what) {
    switch (what) {
      case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN:
        minimised_ = false;
        presenter_.WindowChanged();
        redrawPending_ = true;
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_EXPOSED:
        presenter_.WindowChanged();
        redrawPending_ = true;
        break;
      default: break;
    }
  }

  void Push(KeyText key, KeyBuffer& keys) {
    if (!keys.Push(key)) return;  // a full buffer drops the key, as the BIOS did
    pending_[(pendingHead_ + pendingCount_) % pending_.size()] = MonotonicNanos();
    ++pendingCount_;
  }

  void ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    presenter_.WindowChanged();
    redrawPending_ = true;
  }

  void Draw(const ScreenMemory& screen) {
    if (minimised_ || failed_) return;
    redrawPending_ = false;
    cursorShown_ = CursorOn(MonotonicNanos());
    bool shown = false;
    if (screen.mode == ScreenMode::Graphics) {
      // The visible page is the picture as it is: no copy.
      shown = presenter_.Show(screen.ShownPage());
    } else {
      RenderShown(screen, picture_);
      if (cursorShown_) DrawCursor(screen);
      shown = presenter_.Show(picture_);
    }
    if (shown) return;
    failed_ = true;
    failedInGraphics_ = screen.mode == ScreenMode::Graphics;
    std::snprintf(failure_.data(), failure_.size(), "%s", SDL_GetError());
  }

  void DrawCursor(const ScreenMemory& screen) {
    const int row = std::clamp<int>(screen.cursorRow, 1, kTextRows);
    const int column = std::clamp<int>(screen.cursorColumn, 1, kTextColumns);
    const auto colour = static_cast<uint8_t>(screen.Cell(row, column).attribute & 0x0F);
    for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line) {
      const auto y = static_cast<size_t>((row - 1) * kCellHeight + line);
      const auto x = static_cast<size_t>((column - 1) * kCellWidth);
      std::fill_n(picture_.begin() + static_cast<ptrdiff_t>(y * kPixelWidth + x), kCellWidth,
                  colour);
    }
  }

  SDL_Window* window_;
  Presenter& presenter_;
  Picture picture_{};
  const ScreenMemory* shown_ = nullptr;
  int64_t blinkNanos_;
  int64_t startNanos_;
  int64_t startCpuNanos_;
  bool cursorShown_ = false;
  bool redrawPending_ = false;
  bool minimised_ = false;
  bool closed_ = false;
  bool dropText_ = false;
  bool failed_ = false;
  bool failedInGraphics_ = false;
  std::array<char, 256> failure_{};

  // When each key still in the PC's buffer arrived, oldest first.
  std::array<int64_t, KeyBuffer::kCapacity + 1> pending_{};
  size_t pendingHead_ = 0;
  size_t pendingCount_ = 0;
  // Keys the demo read whose effect is not yet shown.
  std::array<ReadKey, 8> readKeys_{};
  size_t readCount_ = 0;
  int64_t lastEndedFrame_ = 0;

  int64_t lastPresent_ = 0;
  DurationHistogram presentIntervals_;
  DurationHistogram keyLatency_;
  DurationHistogram latencyFromRead_;
};

class WindowObserver final : public FrameObserver {
 public:
  WindowObserver(WindowHost& host, EmulatedPc& pc) : host_(host), pc_(pc) {}

  LoopControl PromptAnswered(const DemoState&) override {
    host_.FrameEnded(pc_.Keys(), 0);
    return Answer();
  }
  LoopControl FrameEnded(const DemoState& program) override {
    host_.FrameEnded(pc_.Keys(), program.frame);
    return Answer();
  }

 private:
  LoopControl Answer() const {
    if (host_.Failed()) return LoopControl::Stop;
    return host_.StopRequested() ? LoopControl::Quit : LoopControl::Continue;
  }

  WindowHost& host_;
  EmulatedPc& pc_;
};

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// SDL falls back to drivers that draw nowhere when there is no display;
// they count only when asked for by name (SDL_VIDEODRIVER).
bool ShowsAWindow() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !invisible || (asked != nullptr && std::strcmp(asked, driver) == 0);
}

}  // namespace

bool WindowDisplayAvailable() {
  if (!DisplayNamed()) return false;
  SdlVideo video;
  return video.Ok() && ShowsAWindow();
}

int RunWindow(const Options& options) {
  constexpr const char* kNoDisplay =
      "orbilux: there is no display to open a window on; try --terminal or --headless\n";
  // Without a display named, SDL would probe its way to a driver that draws
  // nowhere, unless one is asked for by name.
  if (!DisplayNamed() && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    std::fputs(kNoDisplay, stderr);
    return 2;
  }
  SdlVideo video;
  if (!video.Ok()) {
    std::fprintf(stderr, "orbilux: cannot open a window: %s\n", SDL_GetError());
    return 2;
  }
  if (!ShowsAWindow()) {
    std::fputs(kNoDisplay, stderr);
    return 2;
  }
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
  // By default the window opens at 1x; where a GPU does the scaling it then
  // grows to the largest scale up to 2 that fits the desktop. Without one the
  // CPU scales, and its cost grows with the window's area.
  const int scale = options.scale > 0 ? options.scale : 1;
  const Size size = WindowSizeForScale(scale, options.squarePixels);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const auto centred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  SDL_Window* window = SDL_CreateWindow(kTitle, centred, centred, size.width, size.height, flags);
  if (window == nullptr) {
    std::fprintf(stderr, "orbilux: cannot open a window: %s\n", SDL_GetError());
    return 2;
  }
  auto presenter = std::make_unique<Presenter>();
  if (!presenter->Open(window, PictureShape{options.squarePixels, options.integerScaling})) {
    std::fprintf(stderr, "orbilux: cannot draw in the window: %s\n", SDL_GetError());
    presenter.reset();
    SDL_DestroyWindow(window);
    return 2;
  }
  if (options.scale <= 0 && !options.fullscreen && presenter->OnGpu()) {
    const int larger = DefaultScale(Size{usable.w, usable.h}, options.squarePixels);
    if (larger > 1) {
      const Size grown = WindowSizeForScale(larger, options.squarePixels);
      SDL_SetWindowSize(window, grown.width, grown.height);
      SDL_SetWindowPosition(window, centred, centred);
      presenter->WindowChanged();
    }
  }
  SDL_StartTextInput();

  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  const int displayHz =
      display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  const double hz = RetraceRate(options.refreshHz, options.refreshFollowsDisplay, displayHz);

  int status = 0;
  {
    StopSignals signals;
    auto host = std::make_unique<WindowHost>(window, *presenter, hz);
    auto pc = std::make_unique<EmulatedPc>(*host, PcSettings{hz, options.uncapped});
    auto program = std::make_unique<DemoState>();
    WindowObserver observer(*host, *pc);
    const DemoEnd end = RunDemo(*program, *pc, observer);

    // The figures name the presenter's path, so they come before it goes.
    if (options.stats) host->WriteStats(stderr, program->frame, pc->Counters(), hz);
    presenter.reset();
    SDL_DestroyWindow(window);
    if (host->Failed()) {
      if (host->FailedInGraphics()) {
        std::fprintf(stderr,
                     "Illegal function call\norbilux: the display cannot show the "
                     "graphics screen: %s\n",
                     host->FailureReason());
        status = 1;
      } else {
        std::fprintf(stderr, "orbilux: cannot draw in the window: %s\n", host->FailureReason());
        status = 2;
      }
    } else if (end == DemoEnd::Quit) {
      WriteTextScreen(stdout, pc->Screen());
    }
  }
  return status;
}

}  // namespace orbilux
