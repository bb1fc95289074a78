// The window host: the demo in an SDL2 window, on the monotonic clock.
// (Its row of the host table, run/host_rows.h, says the same to the command
// line.)
//  [x] captures: F12 a screenshot, Shift+F12 a recording, into --screenshot-dir
//  [x] pause: the Pause key, a gamepad's Start, --pause-unfocused
//  [x] gamepads: SDL's game controllers, their buttons as keys
//  [x] --stats: present intervals, key latency, CPU, the presenter's path
//  [x] stop signals: SIGINT, SIGTERM, SIGHUP end the run as Q does
//  [x] --loop, --refresh host (the display's rate)
//  [x] --scale, --integer-scaling, --fullscreen (F11, Alt+Enter), --remember-window
//  [ ] --cells, --frames, --keys - (standard input)
#include "hosts/window/window_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "common/error.h"
#include "common/formatted_text.h"
#include "config/window_memory.h"
#include "host/host_signals.h"
#include "host/pause_clock.h"
#include "host/quiet_stderr.h"
#include "host/retrace_rate.h"
#include "hosts/window/capture_keys.h"
#include "hosts/window/gamepad_input.h"
#include "hosts/window/latency_meter.h"
#include "hosts/window/presenter.h"
#include "hosts/window/sdl_failure.h"
#include "hosts/window/sdl_session.h"
#include "hosts/window/window_events.h"
#include "hosts/window/window_identity.h"
#include "hosts/window/window_stats.h"
#include "os/os.h"
#include "outputs/capture_names.h"
#include "outputs/flight_link.h"
#include "pc/emulated_pc.h"
#include "picture/cursor_blink.h"
#include "picture/picture_fit.h"
#include "session/host.h"
#include "session/session.h"
#include "session_files/disk_files.h"

namespace orbilux {
namespace {

constexpr const char* kTitle = "Orbilux v.1b";
constexpr int64_t kNanosPerMilli = 1'000'000;
// Event waits are cut into slices so a signal is seen soon.
constexpr int kLongestWaitMillis = 50;

// The last part of a wait, below the millisecond an event wait can resolve.
void SleepPreciselyUntil(int64_t deadline) {
  while (!os::SleepUntil(deadline)) {
    if (os::StopSignalPending() != 0) return;
  }
}

class WindowHost final : public Host, public HostObserver {
 public:
  HostObserver* Observer() override { return this; }
  WindowHost(SDL_Window* window, Presenter& presenter, bool pauseUnfocused, std::FILE* messages)
      : window_(window),
        presenter_(presenter),
        messages_(messages),
        events_(window, presenter, latency_, pause_, pauseUnfocused) {
    events_.SetGamepads(gamepads_);
  }

  void SetKeySink(KeySink& sink) override {
    events_.SetSink(sink);
    gamepads_.SetSink(sink);
  }

  // The PC's clock leaves out the time spent paused.
  int64_t Now() override { return pause_.PcTime(os::MonotonicNanos()); }

  // While paused, the clock stands still and the wait goes on, except for a
  // redraw or a stop. The events are taken once a frame where nothing
  // comes: by the wait, or, for a frame with no time left, at once. Where
  // the wait can end at the deadline itself, the frame wakes once.
  void SleepUntil(int64_t deadline) override {
    bool taken = false;
    for (;;) {
      gamepads_.Poll(os::MonotonicNanos());
      ShowTitle();
      if (StopRequested() || RedrawWanted()) return;
      if (pause_.Paused()) {
        events_.WaitAndTake(kLongestWaitMillis);
        taken = true;
        continue;
      }
      const int64_t now = Now();
      const int64_t left = deadline <= now ? 0 : deadline - now;
      if (events_.WaitsPrecisely() && left > 0) {
        events_.WaitAndTakeFor(std::min(left, kLongestWaitMillis * kNanosPerMilli));
        taken = true;
        continue;
      }
      if (left <= 2 * kNanosPerMilli) {
        if (taken) break;
        events_.TakeWaiting();
        taken = true;
        continue;
      }
      const auto millis = static_cast<int>((left - kNanosPerMilli) / kNanosPerMilli);
      events_.WaitAndTake(std::min(millis, kLongestWaitMillis));
      taken = true;
    }
    if (deadline <= Now()) return;
    SleepPreciselyUntil(pause_.HostTime(deadline));
  }

  void Present(const Picture& picture) override {
    Draw(picture);
    if (!picture.Graphics()) return;
    const int64_t now = os::MonotonicNanos();
    stats_.PagePresented(now);
    latency_.PagePresented(now);
  }

  bool StopRequested() const override {
    return events_.Closed() || !failure_.empty() || os::StopSignalPending() != 0;
  }
  int StopSignal() const override { return os::StopSignalPending(); }
  bool RedrawWanted() const override { return events_.RedrawPending() && !events_.Minimised(); }
  bool Failed() const override { return !failure_.empty(); }

  // The pads' Start answers the title screen until its prompt is answered.
  void RunStarting(int /*run*/) override { gamepads_.SetAtTitle(true); }
  void FrameEnded(const FrameNews& news) override {
    gamepads_.SetAtTitle(false);
    latency_.FrameEnded(news.queuedKeys, news.frame, os::MonotonicNanos());
  }

  Status WriteFarewell(const Picture& farewell, std::FILE* stream) override {
    return WriteFarewellText(farewell, stream);
  }

  // Capture notices and the recording's marker show in the title.
  void ShowNotice(std::string_view notice) override {
    notice_ = notice;
    titleShown_ = false;
    ShowTitle();
  }

  bool FailedInGraphics() const { return failedInGraphics_; }
  const std::string& FailureReason() const { return failure_; }

  void WriteStats(std::FILE* out, const Session& session, double hz) const {
    const std::string path = std::string(presenter_.PathName()) + " (" + presenter_.PathReason() +
                             ")" + LookText(LookNow());
    stats_.Write(out, session.Frames(), session.Counters(), latency_, hz, path.c_str());
    Warn(out, Formatted("paused %.1f s by %d pauses, runs %d, "
                        "recording: %llu frames encoded, %llu merged",
                        static_cast<double>(pause_.PausedNanos(os::MonotonicNanos())) / 1e9,
                        pause_.Pauses(), session.Runs(),
                        static_cast<unsigned long long>(session.EncodedFrames()),
                        static_cast<unsigned long long>(session.MergedFrames())));
  }

 private:
  // What the title says of the look: nothing while sharp was asked for.
  enum class TitleLook : uint8_t { Sharp, Crisp, Soft, TooSmall };
  TitleLook LookNow() const {
    if (presenter_.AskedLook() == Look::Sharp) return TitleLook::Sharp;
    if (!presenter_.ShowsCrt()) return TitleLook::TooSmall;
    return presenter_.AskedMonitor() == Monitor::Crisp ? TitleLook::Crisp : TitleLook::Soft;
  }
  static const char* LookText(TitleLook look) {
    switch (look) {
      case TitleLook::Sharp: return "";
      case TitleLook::Crisp: return " - CRT, crisp monitor";
      case TitleLook::Soft: return " - CRT, soft monitor";
      case TitleLook::TooSmall: return " - sharp: too small for the CRT look";
    }
    return "";
  }

  // The title says whether the demo is paused, the look, then the capture
  // notice. A window too small for the look asked for says so once on
  // stderr too, each time it becomes so.
  void ShowTitle() {
    const TitleLook look = LookNow();
    if (titleShown_ && titlePaused_ == pause_.Paused() && titleLook_ == look) return;
    if (look == TitleLook::TooSmall && titleLook_ != look) Warn(messages_, kTooSmallForCrt);
    titlePaused_ = pause_.Paused();
    titleLook_ = look;
    titleShown_ = true;
    const std::string title =
        std::string(kTitle) + (titlePaused_ ? " - paused" : "") + LookText(look) + notice_;
    SDL_SetWindowTitle(window_, title.c_str());
  }

  void Draw(const Picture& picture) {
    if (events_.Minimised() || Failed()) return;
    events_.Redrawn();
    if (const Status shown = presenter_.Show(picture); !shown) failure_ = shown.error().message;
    failedInGraphics_ = Failed() && picture.Graphics();
  }

  SDL_Window* window_;
  Presenter& presenter_;
  std::FILE* messages_;
  LatencyMeter latency_;
  PauseClock pause_;
  WindowEvents events_;
  GamepadInput gamepads_{pause_, latency_};
  WindowStats stats_;
  bool failedInGraphics_ = false;
  std::string failure_;  // empty while drawing works
  std::string notice_;
  bool titleShown_ = true;  // the window opened with the plain title
  bool titlePaused_ = false;
  TitleLook titleLook_ = TitleLook::Sharp;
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
  return os::UserFolder(os::UserFolderKind::Pictures);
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
  if (!os::DisplayNamed()) return false;
  const QuietStderr quiet(verbose);
  SdlSession sdl;
  return sdl.Start() && sdl.ShowsAWindow();
}

namespace {

constexpr const char* kNoDisplay =
    "there is no display to open a window on; try --terminal or --headless";

// The window at the size the options, the remembered state and the desktop
// give, or why there is none.
Result<SDL_Window*> MakeWindow(const Options& options, Size desktop) {
  // By default the window opens at 1x; where a GPU does the scaling it then
  // grows (GrowOnGpu). The CRT look needs 700 rows: with it the window opens
  // at 2x where that fits. Never larger than the usable desktop, never
  // smaller than 1x.
  const int firstScale =
      options.look == Look::Crt ? DefaultScale(desktop, options.squarePixels) : 1;
  const int scale = options.scale > 0 ? options.scale : firstScale;
  const bool remembered = options.windowWidth > 0 && options.windowHeight > 0;
  const Size wanted = remembered ? Size{options.windowWidth, options.windowHeight}
                                 : WindowSizeForScale(scale, options.squarePixels);
  const Size size = FitWindowToDesktop(wanted, desktop, options.squarePixels);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const auto centred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  SDL_Window* window = SDL_CreateWindow(kTitle, centred, centred, size.width, size.height, flags);
  if (window == nullptr) return UsageError("cannot open a window: " + SdlFailure());
  // A window without its icon still flies; the desktop entry names one too.
  (void)SetWindowIcon(window);
  const Size least = MinimumWindowSize(options.squarePixels);
  SDL_SetWindowMinimumSize(window, least.width, least.height);
  if (!options.fullscreen) FitFrameToDesktop(window, size, desktop, options.squarePixels);
  return window;
}

// Without a GPU the CPU scales, and its cost grows with the window's area;
// with one, the default window grows to the largest scale up to 2 that fits
// the desktop.
void GrowOnGpu(SDL_Window* window, Presenter& presenter, const Options& options, Size desktop) {
  const bool remembered = options.windowWidth > 0 && options.windowHeight > 0;
  if (options.scale > 0 || remembered || options.fullscreen || !presenter.OnGpu()) return;
  const int larger = DefaultScale(desktop, options.squarePixels);
  if (larger <= 1) return;
  const Size grown = WindowSizeForScale(larger, options.squarePixels);
  SDL_SetWindowSize(window, grown.width, grown.height);
  const auto centred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  SDL_SetWindowPosition(window, centred, centred);
  presenter.WindowChanged();
}

double RetraceRateFor(SDL_Window* window, const Options& options) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  const int displayHz =
      display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  return RetraceRate(options.refreshHz, options.refreshFollowsDisplay, displayHz);
}

// SDL, the window and what draws in it, gone in the reverse order.
class OpenedWindow {
 public:
  explicit OpenedWindow(bool verbose) : quiet_(verbose) {}
  ~OpenedWindow() { Close(); }
  OpenedWindow(const OpenedWindow&) = delete;
  OpenedWindow& operator=(const OpenedWindow&) = delete;

  Status Open(const Options& options) {
    SetDesktopIdentity();
    if (Status started = sdl_.Start(); !started) {
      return Within("cannot open a window: ", started.error());
    }
    if (!sdl_.ShowsAWindow()) return UsageError(kNoDisplay);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
    const Size desktop{usable.w, usable.h};
    Result<SDL_Window*> made = MakeWindow(options, desktop);
    if (!made) return tl::unexpected<Error>(made.error());
    window_ = *made;
    presenter_ = std::make_unique<Presenter>();
    presenter_->SetLook(options.look, options.monitor);
    const PictureShape shape{options.squarePixels, options.integerScaling};
    if (Status drawing = presenter_->Open(window_, shape); !drawing) {
      return UsageError("cannot draw in the window: " + drawing.error().message);
    }
    GrowOnGpu(window_, *presenter_, options, desktop);
    SDL_StartTextInput();
    // Without game controllers the window still flies by the keyboard.
    (void)sdl_.StartGamepads();
    return {};
  }

  // Quiet until SDL has shut down, speaking only for the program's own
  // messages.
  void Close() {
    presenter_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    sdl_.Stop();
    quiet_.Speak();
  }

  SDL_Window* Window() const { return window_; }
  Presenter& Drawing() { return *presenter_; }
  QuietStderr& Quiet() { return quiet_; }

 private:
  QuietStderr quiet_;  // first made, last gone
  SdlSession sdl_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
};

// What the host says when it could not show the picture.
Status DrawingFailure(const WindowHost& host) {
  if (host.FailedInGraphics()) {
    std::fputs("Illegal function call\n", stderr);
    return Failure("the display cannot show the graphics screen: " + host.FailureReason());
  }
  return UsageError("cannot draw in the window: " + host.FailureReason());
}

}  // namespace

Result<RunEnd> RunWindow(const Options& options) {
  // Without a display named, SDL would probe its way to a driver that draws
  // nowhere, unless one is asked for by name.
  if (!os::DisplayNamed() && std::getenv("SDL_VIDEODRIVER") == nullptr)
    return UsageError(kNoDisplay);
  const HostSignals signals;
  // Key scripts and output files are checked before a window opens.
  auto files = std::make_unique<DiskFiles>(options);
  DiskFiles& disk = *files;
  Session session(options, std::move(files), LoadKeySource);
  if (Status opened = session.Open(HostNamed("window").Row().clock); !opened)
    return tl::unexpected(opened.error());
  OpenedWindow opened(options.verbose);
  if (Status up = opened.Open(options); !up) return tl::unexpected(up.error());
  const double hz = RetraceRateFor(opened.Window(), options);
  WindowHost host(opened.Window(), opened.Drawing(), options.pauseUnfocused,
                  opened.Quiet().Messages());
  session.UseCaptureKeys(
      disk.CaptureKeysInto(CaptureFolderFor(options), opened.Quiet().Messages()));
  const DemoEnd end = session.Run(host, PcSettings{hz, options.uncapped});
  if (options.rememberWindow && !options.windowMemoryFile.empty()) {
    const Status kept =
        WriteWindowMemory(options.windowMemoryFile, LeftWindow(opened.Window(), options));
    if (!kept) Warn(opened.Quiet().Messages(), kept.error().message);
  }
  // The figures name the presenter's path, so they come before it goes.
  if (options.stats) {
    opened.Quiet().Speak();
    host.WriteStats(stderr, session, hz);
    opened.Quiet().Hush();
  }
  // SDL is gone before the farewell, which the quiet stderr would swallow.
  opened.Close();
  if (host.Failed()) {
    (void)session.Finish(host, end, true);
    return tl::unexpected(DrawingFailure(host).error());
  }
  return session.Finish(host, end, false);
}

}  // namespace orbilux
