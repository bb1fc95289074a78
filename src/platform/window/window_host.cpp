#include "platform/window/window_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "config/window_memory.h"
#include "picture/cursor_blink.h"
#include "picture/picture_fit.h"
#include "platform/host/capture_control.h"
#include "platform/host/host_clock.h"
#include "platform/host/live_session.h"
#include "platform/host/pause_clock.h"
#include "platform/host/quiet_stderr.h"
#include "platform/pc/emulated_pc.h"
#include "platform/replay/capture_names.h"
#include "platform/window/capture_keys.h"
#include "platform/window/latency_meter.h"
#include "platform/window/presenter.h"
#include "platform/window/retrace_rate.h"
#include "platform/window/sdl_failure.h"
#include "platform/window/sdl_session.h"
#include "platform/window/window_events.h"
#include "platform/window/window_signals.h"
#include "platform/window/window_stats.h"
#include "shell/demo.h"

namespace orbilux {
namespace {

constexpr const char* kTitle = "Orbilux v.1b";
constexpr int64_t kNanosPerSecond = 1'000'000'000;
constexpr int64_t kNanosPerMilli = 1'000'000;
// Event waits are cut into slices so a signal is seen soon.
constexpr int kLongestWaitMillis = 50;

// The last part of a wait, below the millisecond an event wait can resolve.
void SleepPreciselyUntil(int64_t deadline) {
  const timespec until{static_cast<time_t>(deadline / kNanosPerSecond),
                       static_cast<long>(deadline % kNanosPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    if (StopSignalled()) return;
  }
}

class WindowHost final : public PcHost, private HostKeyHandler {
 public:
  WindowHost(SDL_Window* window, Presenter& presenter, double retraceHz, bool pauseUnfocused)
      : window_(window),
        presenter_(presenter),
        events_(window, presenter, latency_),
        cursor_(retraceHz, MonotonicNanos()),
        pauseUnfocused_(pauseUnfocused) {
    events_.SetHostKeys(this);
  }

  // The PC's clock leaves out the time spent paused.
  int64_t NowNanos() override { return pause_.PcTime(MonotonicNanos()); }

  void SleepUntil(int64_t deadline, KeyBuffer& keys) override {
    for (;;) {
      events_.TakeWaiting(keys);
      HoldWhilePaused(keys);
      const int64_t left = deadline - NowNanos();
      if (left <= 0) return;
      if (left <= 2 * kNanosPerMilli || StopSignalled()) break;
      const auto millis = static_cast<int>((left - kNanosPerMilli) / kNanosPerMilli);
      events_.WaitAndTake(std::min(millis, kLongestWaitMillis), keys);
    }
    SleepPreciselyUntil(pause_.HostTime(deadline));
  }

  // Capture notices reach the title at the frame's present.
  void PollKeys(KeyBuffer& keys) override {
    events_.TakeWaiting(keys);
    HoldWhilePaused(keys);
  }

  // Blinks the cursor while it waits.
  bool WaitForKey(KeyBuffer& keys) override {
    for (;;) {
      events_.TakeWaiting(keys);
      HoldWhilePaused(keys);
      ShowCaptureNotices();
      if (!keys.Empty()) return true;
      if (StopRequested()) return false;
      const int64_t now = MonotonicNanos();
      if (shown_ != nullptr && (events_.RedrawPending() || cursor_.On(now) != cursorShown_)) {
        Draw(*shown_);
      }
      const auto millis = static_cast<int>(cursor_.NanosToToggle(now) / kNanosPerMilli) + 1;
      events_.WaitAndTake(std::min(millis, kLongestWaitMillis), keys);
    }
  }

  void Present(const ScreenMemory& screen) override {
    shown_ = &screen;
    Draw(screen);
    ShowCaptureNotices();
    if (screen.mode != ScreenMode::Graphics) return;
    const int64_t now = MonotonicNanos();
    stats_.PagePresented(now);
    latency_.PagePresented(now);
  }

  bool StopRequested() const override {
    return events_.Closed() || !failure_.empty() || StopSignalled();
  }

  // Called after the prompt (frame 0) and after every frame with the PC's
  // buffer.
  void FrameEnded(const KeyBuffer& keys, int64_t frame) {
    latency_.FrameEnded(keys.Size(), frame, MonotonicNanos());
  }

  bool Failed() const { return !failure_.empty(); }
  bool FailedInGraphics() const { return failedInGraphics_; }
  const std::string& FailureReason() const { return failure_; }

  void WriteStats(std::FILE* out, int64_t frames, const PcCounters& counters, double hz) const {
    stats_.Write(out, frames, counters, latency_, hz, presenter_.PathName());
  }

  void SetCaptures(CaptureControl* captures) { captures_ = captures; }
  int64_t PausedNanos() const { return pause_.PausedNanos(MonotonicNanos()); }
  int Pauses() const { return pause_.Pauses(); }
  // Changes of the title the capture keys ask for.
  void ShowCaptureNotices() {
    if (captures_ == nullptr) return;
    const int64_t now = MonotonicNanos();
    if (!captures_->Poll(now)) return;
    SDL_SetWindowTitle(window_, captures_->Title(kTitle, now).c_str());
  }

 private:
  bool KeyDown(SDL_Scancode scancode, uint16_t mod, bool repeat) override {
    // As the BIOS did: the key that ends a pause is swallowed.
    if (pause_.PausedFor(PauseClock::kPauseKey)) {
      if (!repeat && !IsModifierKey(scancode)) pause_.End(PauseClock::kPauseKey, MonotonicNanos());
      return true;
    }
    const HostKey key = HostKeyOf(scancode, mod);
    if (key == HostKey::None) return false;
    if (repeat) return true;
    switch (key) {
      case HostKey::Pause: pause_.Begin(PauseClock::kPauseKey, MonotonicNanos()); break;
      case HostKey::ToggleFullscreen: events_.ToggleFullscreen(); break;
      case HostKey::Screenshot:
        if (captures_ != nullptr && shown_ != nullptr) captures_->Screenshot(*shown_);
        break;
      case HostKey::ToggleRecording:
        if (captures_ != nullptr && shown_ != nullptr) {
          captures_->ToggleRecording(*shown_, NowNanos());
        }
        break;
      case HostKey::None: break;
    }
    ShowCaptureNotices();
    return true;
  }

  void FocusChanged(bool focused) override {
    if (!pauseUnfocused_) return;
    if (focused) {
      pause_.End(PauseClock::kUnfocused, MonotonicNanos());
    } else {
      pause_.Begin(PauseClock::kUnfocused, MonotonicNanos());
    }
  }

  // Nothing moves while paused; the window is still drawn when it must be.
  void HoldWhilePaused(KeyBuffer& keys) {
    while (pause_.Paused() && !StopRequested()) {
      if (shown_ != nullptr && events_.RedrawPending()) Draw(*shown_);
      ShowCaptureNotices();
      events_.WaitAndTake(kLongestWaitMillis, keys);
    }
  }

  void Draw(const ScreenMemory& screen) {
    if (events_.Minimised() || Failed()) return;
    events_.Redrawn();
    cursorShown_ = cursor_.On(MonotonicNanos());
    if (const Status shown = presenter_.Show(Picture(screen, cursorShown_)); !shown) {
      failure_ = shown.error().message;
    }
    failedInGraphics_ = Failed() && screen.mode == ScreenMode::Graphics;
  }

  SDL_Window* window_;
  Presenter& presenter_;
  LatencyMeter latency_;
  WindowEvents events_;
  CursorBlink cursor_;
  WindowStats stats_;
  const ScreenMemory* shown_ = nullptr;
  bool cursorShown_ = false;
  bool failedInGraphics_ = false;
  PauseClock pause_;
  bool pauseUnfocused_;
  CaptureControl* captures_ = nullptr;
  std::string failure_;  // empty while drawing works
};

class WindowObserver final : public FrameObserver {
 public:
  WindowObserver(WindowHost& host, LiveSession& session) : host_(host), session_(session) {}

  LoopControl PromptAnswered(const DemoState&) override {
    host_.FrameEnded(session_.Pc().Keys(), 0);
    return Answer();
  }
  LoopControl FrameEnded(const DemoState& program) override {
    host_.FrameEnded(session_.Pc().Keys(), program.frame);
    return Answer();
  }

 private:
  LoopControl Answer() const {
    if (host_.Failed()) return LoopControl::Stop;
    return host_.StopRequested() ? LoopControl::Quit : LoopControl::Continue;
  }

  WindowHost& host_;
  LiveSession& session_;  // its PC is the one running
};

// Where the window manager's frame around the window is known, the window
// with its frame fits the usable desktop: its title bar stays on screen.
void FitFrameToDesktop(SDL_Window* window, Size size, Size desktop, bool squarePixels) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;
  if (top + left + bottom + right == 0 || desktop.width <= 0 || desktop.height <= 0) return;
  const Size inside{desktop.width - left - right, desktop.height - top - bottom};
  const Size fitted = FitWindowToDesktop(size, inside, squarePixels);
  if (fitted == size) return;
  SDL_SetWindowSize(window, fitted.width, fitted.height);
  const auto centred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  SDL_SetWindowPosition(window, centred, centred);
}

// Where F12 and Shift+F12 save.
std::string CaptureFolderFor(const Options& options) {
  if (!options.screenshotDir.empty()) return options.screenshotDir;
  return CaptureFolder(std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME"));
}

// The size the window is left at (its windowed size, if it is fullscreen, as
// it was when the run began) and whether it is fullscreen.
WindowMemory LeftWindow(SDL_Window* window, const Options& options) {
  WindowMemory memory;
  memory.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  memory.fullscreenKnown = true;
  if (memory.fullscreen) {
    memory.width = options.windowWidth;
    memory.height = options.windowHeight;
  } else {
    SDL_GetWindowSize(window, &memory.width, &memory.height);
  }
  return memory;
}

}  // namespace

bool WindowDisplayAvailable(bool verbose) {
  if (!DisplayNamed()) return false;
  const QuietStderr quiet(verbose);
  SdlSession sdl;
  return sdl.Start().empty() && sdl.ShowsAWindow();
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
  // Declared first, gone last: quiet until SDL has shut down, speaking only
  // for the program's own messages.
  QuietStderr quiet(options.verbose);
  SdlSession sdl;
  if (const std::string failure = sdl.Start(); !failure.empty()) {
    std::fprintf(quiet.Messages(), "orbilux: cannot open a window: %s\n", failure.c_str());
    return 2;
  }
  if (!sdl.ShowsAWindow()) {
    std::fputs(kNoDisplay, quiet.Messages());
    return 2;
  }
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
  // By default the window opens at 1x; where a GPU does the scaling it then
  // grows to the largest scale up to 2 that fits the desktop. Without one the
  // CPU scales, and its cost grows with the window's area. Never larger than
  // the usable desktop, never smaller than 1x.
  const int scale = options.scale > 0 ? options.scale : 1;
  const Size desktop{usable.w, usable.h};
  const bool remembered = options.windowWidth > 0 && options.windowHeight > 0;
  const Size wanted = remembered ? Size{options.windowWidth, options.windowHeight}
                                 : WindowSizeForScale(scale, options.squarePixels);
  const Size size = FitWindowToDesktop(wanted, desktop, options.squarePixels);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const auto centred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  SDL_Window* window = SDL_CreateWindow(kTitle, centred, centred, size.width, size.height, flags);
  if (window == nullptr) {
    std::fprintf(quiet.Messages(), "orbilux: cannot open a window: %s\n", SdlFailure().c_str());
    return 2;
  }
  const Size least = MinimumWindowSize(options.squarePixels);
  SDL_SetWindowMinimumSize(window, least.width, least.height);
  if (!options.fullscreen) FitFrameToDesktop(window, size, desktop, options.squarePixels);
  auto presenter = std::make_unique<Presenter>();
  const PictureShape shape{options.squarePixels, options.integerScaling};
  if (const Status opened = presenter->Open(window, shape); !opened) {
    presenter.reset();
    SDL_DestroyWindow(window);
    std::fprintf(quiet.Messages(), "orbilux: cannot draw in the window: %s\n",
                 opened.error().message.c_str());
    return 2;
  }
  if (options.scale <= 0 && !remembered && !options.fullscreen && presenter->OnGpu()) {
    const int larger = DefaultScale(desktop, options.squarePixels);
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
    auto host = std::make_unique<WindowHost>(window, *presenter, hz, options.pauseUnfocused);
    LiveSession session(*host, options, hz);
    int openStatus = 0;
    if (const std::string why = session.Open(openStatus); !why.empty()) {
      std::fprintf(quiet.Messages(), "%s\n", why.c_str());
      presenter.reset();
      SDL_DestroyWindow(window);
      return openStatus;
    }
    CaptureControl captures(session.Captures(), CaptureFolderFor(options), quiet.Messages());
    host->SetCaptures(&captures);
    WindowObserver observer(*host, session);
    const DemoEnd end = session.Run(PcSettings{hz, options.uncapped}, observer, [](EmulatedPc&) {});
    EmulatedPc* pc = &session.Pc();

    // A recording the keys started ends with the run; then what the command
    // line asked for is written.
    captures.StopRecording(pc->Screen(), host->NowNanos());
    session.Captures().Drain();
    host->ShowCaptureNotices();
    const std::vector<std::string> failures = session.Finish(pc->Screen());
    for (const std::string& failure : failures) {
      std::fprintf(quiet.Messages(), "%s\n", failure.c_str());
    }
    if (!failures.empty()) status = 1;
    if (options.rememberWindow && !options.windowMemoryFile.empty()) {
      const std::string why =
          WriteWindowMemory(options.windowMemoryFile, LeftWindow(window, options));
      if (!why.empty()) std::fprintf(quiet.Messages(), "orbilux: %s\n", why.c_str());
    }

    // The figures name the presenter's path, so they come before it goes.
    if (options.stats) {
      quiet.Speak();
      host->WriteStats(stderr, session.Frames(), session.Counters(), hz);
      std::fprintf(stderr,
                   "orbilux: paused %.1f s by %d pauses, runs %d, "
                   "recording: %llu frames encoded, %llu merged\n",
                   static_cast<double>(host->PausedNanos()) / 1e9, host->Pauses(), session.Runs(),
                   static_cast<unsigned long long>(session.Captures().EncodedFrames()),
                   static_cast<unsigned long long>(session.Captures().MergedFrames()));
      quiet.Hush();
    }
    presenter.reset();
    SDL_DestroyWindow(window);
    sdl.Stop();
    quiet.Speak();
    if (host->Failed()) {
      if (host->FailedInGraphics()) {
        std::fprintf(stderr,
                     "Illegal function call\norbilux: the display cannot show the "
                     "graphics screen: %s\n",
                     host->FailureReason().c_str());
        status = 1;
      } else {
        std::fprintf(stderr, "orbilux: cannot draw in the window: %s\n",
                     host->FailureReason().c_str());
        status = 2;
      }
    } else if (end == DemoEnd::Quit) {
      WriteTextScreen(stdout, pc->Screen());
    }
  }
  return status;
}

}  // namespace orbilux
