#include "platform/window/window_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "platform/host/host_clock.h"
#include "platform/pc/emulated_pc.h"
#include "platform/window/cursor_blink.h"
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

class WindowHost final : public PcHost {
 public:
  WindowHost(SDL_Window* window, Presenter& presenter, double retraceHz)
      : presenter_(presenter),
        events_(window, presenter, latency_),
        cursor_(retraceHz, MonotonicNanos()) {}

  int64_t NowNanos() override { return MonotonicNanos(); }

  void SleepUntil(int64_t deadline, KeyBuffer& keys) override {
    for (;;) {
      events_.TakeWaiting(keys);
      const int64_t left = deadline - MonotonicNanos();
      if (left <= 0) return;
      if (left <= 2 * kNanosPerMilli || StopSignalled()) break;
      const auto millis = static_cast<int>((left - kNanosPerMilli) / kNanosPerMilli);
      events_.WaitAndTake(std::min(millis, kLongestWaitMillis), keys);
    }
    SleepPreciselyUntil(deadline);
  }

  void PollKeys(KeyBuffer& keys) override { events_.TakeWaiting(keys); }

  // Blinks the cursor while it waits.
  bool WaitForKey(KeyBuffer& keys) override {
    for (;;) {
      events_.TakeWaiting(keys);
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

 private:
  void Draw(const ScreenMemory& screen) {
    if (events_.Minimised() || Failed()) return;
    events_.Redrawn();
    cursorShown_ = cursor_.On(MonotonicNanos());
    if (screen.mode == ScreenMode::Graphics) {
      // The visible page is the picture as it is: no copy.
      failure_ = presenter_.Show(screen.ShownPage());
    } else {
      RenderShown(screen, page_);
      if (cursorShown_) DrawCursor(screen, page_);
      failure_ = presenter_.Show(page_);
    }
    failedInGraphics_ = Failed() && screen.mode == ScreenMode::Graphics;
  }

  Presenter& presenter_;
  LatencyMeter latency_;
  WindowEvents events_;
  CursorBlink cursor_;
  WindowStats stats_;
  Page page_{};
  const ScreenMemory* shown_ = nullptr;
  bool cursorShown_ = false;
  bool failedInGraphics_ = false;
  std::string failure_;  // empty while drawing works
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

}  // namespace

bool WindowDisplayAvailable() {
  if (!DisplayNamed()) return false;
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
  SdlSession sdl;
  if (const std::string failure = sdl.Start(); !failure.empty()) {
    std::fprintf(stderr, "orbilux: cannot open a window: %s\n", failure.c_str());
    return 2;
  }
  if (!sdl.ShowsAWindow()) {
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
    std::fprintf(stderr, "orbilux: cannot open a window: %s\n", SdlFailure().c_str());
    return 2;
  }
  auto presenter = std::make_unique<Presenter>();
  const PictureShape shape{options.squarePixels, options.integerScaling};
  if (const std::string failure = presenter->Open(window, shape); !failure.empty()) {
    std::fprintf(stderr, "orbilux: cannot draw in the window: %s\n", failure.c_str());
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
