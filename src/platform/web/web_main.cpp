// The demo in a web page: the emulated PC on the browser's clock, keys from
// the page's key events and gamepads, the picture on its canvas. The frame
// loop blocks as on a PC; its waits give the browser its turn (ASYNCIFY).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/gamepad_keys.h"
#include "platform/host/gamepad_start.h"
#include "platform/host/pause_clock.h"
#include "platform/pc/emulated_pc.h"
#include "platform/web/canvas_picture.h"
#include "platform/web/capture_link.h"
#include "platform/web/dom_keys.h"
#include "platform/web/page_bridge.h"
#include "platform/web/page_files.h"
#include "platform/web/page_link.h"
#include "session/session.h"
#include "session/virtual_clock_host.h"

namespace orbilux {
namespace {

constexpr int64_t kNanosPerMilli = 1'000'000;
// How often a wait for a key or for the page to show again looks.
constexpr unsigned kPollMillis = 20;
// A virtual-clock run gives the browser its turn after this many presents.
constexpr int kPresentsPerTurn = 500;

int64_t BrowserNanos() { return static_cast<int64_t>(emscripten_get_now() * 1e6); }

// Figures the page's benchmark reads.
struct PageFigures {
  double presents = 0;
  double frames = 0;
  double busyNanos = 0;  // time the program ran, not waiting
  double missedRetraces = 0;
  double presentNanos = 0;  // of busyNanos, the time presents took
  double changeNanos = 0;   // of presentNanos, the time finding what changed took
};
PageFigures gFigures;

// The session running now, for "Share this flight".
const Session* gSession = nullptr;

// The canvas, brought up to date by the rectangle that changed.
class CanvasPresenter {
 public:
  void Present(const Picture& picture) {
    const int64_t start = BrowserNanos();
    ++gFigures.presents;
    const PixelRect changed = picture_.Update(picture);
    const int64_t found = BrowserNanos();
    if (!changed.Empty()) {
      PutPicture(picture_.Rgba(), changed.x, changed.y, changed.width, changed.height);
    }
    gFigures.changeNanos += static_cast<double>(found - start);
    gFigures.presentNanos += static_cast<double>(BrowserNanos() - start);
  }

 private:
  CanvasPicture picture_;
};

// The page's clock, less the time the page was hidden or a pad's Start
// paused the demo; keys from the page's key events and its gamepads.
class PageHost final : public Host {
 public:
  PageHost(CanvasPresenter& presenter, double refreshHz)
      : presenter_(presenter),
        lastWake_(BrowserNanos()),
        framePeriod_(static_cast<int64_t>(1e9 / refreshHz)) {}

  void SetKeySink(KeySink& sink) override { sink_ = &sink; }
  int64_t Now() override { return pause_.PcTime(BrowserNanos()); }

  // Returns early when a key came, as the page's events arrive while it
  // sleeps; while a pad's Start pauses the demo, the wait goes on.
  void SleepUntil(int64_t deadline) override {
    gFigures.busyNanos += static_cast<double>(BrowserNanos() - lastWake_);
    for (keyCame_ = false; !keyCame_;) {
      PauseWhileHidden();
      PollGamepads();
      if (pause_.PausedFor(PauseClock::kPauseKey)) {
        emscripten_sleep(kPollMillis);
        continue;
      }
      const int64_t now = Now();
      if (deadline <= now) break;
      const int64_t left = deadline - now;
      emscripten_sleep(static_cast<unsigned>(
          std::min<int64_t>((left + kNanosPerMilli - 1) / kNanosPerMilli, kPollMillis)));
    }
    lastWake_ = BrowserNanos();
  }

  void Present(const Picture& picture) override { presenter_.Present(picture); }
  bool StopRequested() const override { return false; }
  void RunStarting(int /*run*/) override { atTitle_ = true; }
  void FrameEnded(const FrameNews& news) override {
    atTitle_ = false;
    frameEnded_ = true;
    gFigures.frames = static_cast<double>(news.frame);
    gFigures.missedRetraces = static_cast<double>(news.missedRetraces);
  }
  // The farewell is on the canvas already.
  Status WriteFarewell(const Picture&, std::FILE*) override { return {}; }

  // A key-down of the page; true if the PC took it.
  bool KeyDown(const EmscriptenKeyboardEvent& event) {
    const std::optional<KeyText> key =
        PcKeyFromDom({event.code, event.key, event.shiftKey != 0, event.ctrlKey != 0,
                      event.altKey != 0, event.metaKey != 0});
    if (!key) return false;
    // As on the PC, the key that ends the pause is swallowed.
    if (pause_.PausedFor(PauseClock::kPauseKey)) {
      if (event.repeat == 0) Resume();
      return true;
    }
    if (listenForRestart_) {
      // A key held since the quit repeats; only a new press starts again.
      restartKey_ = restartKey_ || event.repeat == 0;
    } else if (sink_ != nullptr) {
      sink_->Key(*key);
      keyCame_ = true;
    }
    return true;
  }

  // While the farewell shows, keys ask for a new run instead of going to
  // the PC.
  void ListenForRestart(bool listen) {
    listenForRestart_ = listen;
    restartKey_ = false;
  }
  bool TakeRestartKey() { return std::exchange(restartKey_, false); }

  // Reads the page's gamepads once a frame of the PC's; while no frame runs
  // (the title screen, a pause, the farewell), once in two frames' time;
  // never while the page is hidden. At the farewell a pad's Start starts
  // again.
  void PollGamepads() {
    const int64_t now = BrowserNanos();
    if (!frameEnded_ && now - lastPadPoll_ < 2 * framePeriod_) return;
    frameEnded_ = false;
    lastPadPoll_ = now;
    const uint32_t found = ReadGamepads(padStates_);
    for (int pad = 0; pad < GamepadKeys::kMaxPads; ++pad) {
      if ((found & (uint32_t{1} << pad)) == 0) {
        padKeys_.Disconnect(pad);
        continue;
      }
      for (const GamepadOutput& output :
           padKeys_.Poll(pad, padStates_[static_cast<size_t>(pad)], now)) {
        FromPad(output, now);
      }
    }
    ShowPausedIfChanged();
  }

 private:
  void FromPad(const GamepadOutput& output, int64_t now) {
    if (listenForRestart_) {
      restartKey_ = restartKey_ || output.kind == GamepadOutput::Kind::Start;
      return;
    }
    const KeyText key = PadKeyToType(output, atTitle_, pause_, now);
    if (key.Empty() || sink_ == nullptr) return;
    sink_->Key(key);
    keyCame_ = true;
  }

  void Resume() {
    pause_.End(PauseClock::kPauseKey, BrowserNanos());
    ShowPausedIfChanged();
  }

  void ShowPausedIfChanged() {
    const bool paused = pause_.PausedFor(PauseClock::kPauseKey);
    if (paused != pausedShown_) ShowPaused(paused);
    pausedShown_ = paused;
  }

  // Time stands still for the PC while the page is hidden, so it does not
  // count the retraces of that time as missed when it shows again.
  void PauseWhileHidden() {
    if (!PageHidden()) return;
    pause_.Begin(PauseClock::kUnfocused, BrowserNanos());
    while (PageHidden()) emscripten_sleep(kPollMillis * 5);
    pause_.End(PauseClock::kUnfocused, BrowserNanos());
  }

  CanvasPresenter& presenter_;
  KeySink* sink_ = nullptr;
  PauseClock pause_;
  int64_t lastWake_;
  bool keyCame_ = false;
  GamepadKeys padKeys_;
  PageGamepads padStates_{};
  int64_t framePeriod_;
  int64_t lastPadPoll_ = INT64_MIN / 2;
  bool frameEnded_ = false;
  bool atTitle_ = false;
  bool pausedShown_ = false;
  bool listenForRestart_ = false;
  bool restartKey_ = false;
};

// The test mode: the headless program's virtual clock, its pictures on the
// canvas, the page given its turn now and then.
class PageTestHost final : public VirtualClockHost {
 public:
  explicit PageTestHost(CanvasPresenter& presenter) : presenter_(presenter) {}
  void Present(const Picture& picture) override {
    presenter_.Present(picture);
    if (++presents_ % kPresentsPerTurn == 0) emscripten_sleep(0);
  }
  Status WriteFarewell(const Picture&, std::FILE*) override { return {}; }

 private:
  CanvasPresenter& presenter_;
  int presents_ = 0;
};

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* host) {
  return static_cast<PageHost*>(host)->KeyDown(*event) ? EM_TRUE : EM_FALSE;
}

// "See ya later!" is on the screen; a key or the page's button starts the
// demo again, as running it again at the DOS prompt would. The recording
// stays to be shared meanwhile.
void WaitForRestart(PageHost& host) {
  OfferRestart(true);
  host.ListenForRestart(true);
  while (!RestartClicked() && !host.TakeRestartKey()) {
    emscripten_sleep(kPollMillis);
    if (!PageHidden()) host.PollGamepads();
  }
  host.ListenForRestart(false);
  OfferRestart(false);
}

// The test mode's run is over; its flight stays to be shared and its
// picture to be saved.
[[noreturn]] void StayForSharing() {
  MarkTestDone();
  for (;;) emscripten_sleep(kPollMillis * 50);
}

// One run of the demo on `host`, from the title screen, with the link's keys
// (if they are still in `keys`: a link's flight is flown once). Its pictures
// go to `captures`; its keys are kept for sharing, as many as a link holds.
void RunOnce(Host& host, const Options& options, const PageSettings& settings,
             std::optional<std::string>& keys, CaptureLink& captures) {
  auto files = std::make_unique<PageFiles>(captures, settings.recordRun, !keys.has_value());
  PageFiles& pageFiles = *files;
  Session session(options, std::move(files));
  pageFiles.WatchKeys(session);
  session.KeepKeys(kKeptKeys);
  if (keys) {
    session.UseKeyText(std::move(*keys), std::string(kLinkScriptName));
    keys.reset();
  }
  if (Status opened = session.Open(host.VirtualClock()); !opened) {
    ShowPageMessage(std::string(kPageLinkRefused) + opened.error().message);
    RunOnce(host, options, settings, keys, captures);
    return;
  }
  gSession = &session;
  const DemoEnd end = session.Run(host, PcSettings{settings.refreshHz, false});
  // The run's outputs end with its last frame, as natively; then the screen
  // as the run left it is the page's last picture.
  (void)session.Finish(host, end);
  session.ShowScreen();
  if (host.VirtualClock()) StayForSharing();
  WaitForRestart(static_cast<PageHost&>(host));
  gSession = nullptr;
}

void Run() {
  const PageSettings settings = ReadPageSettings();
  Options options;
  if (settings.testFrames >= 0) options.frames = settings.testFrames;
  PageLink link = ReadPageLink(settings.fragment);
  if (!link.refusal.empty()) ShowPageMessage(link.refusal);
  std::optional<std::string> keys = std::move(link.script);
  auto presenter = std::make_unique<CanvasPresenter>();  // 1.3 MB: not on the stack
  // The captures outlive the runs: the picture shown last stays to be saved.
  if (settings.testFrames >= 0) {
    PageTestHost host(*presenter);
    CaptureLink captures([&host] { return host.Now(); });
    ServeCaptureButtons(&captures);
    RunOnce(host, options, settings, keys, captures);  // stays once the run is over
    return;
  }
  auto host = std::make_unique<PageHost>(*presenter, settings.refreshHz);
  CaptureLink captures([&host] { return host->Now(); });
  ServeCaptureButtons(&captures);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, host.get(), EM_TRUE, OnKeyDown);
  for (;;) RunOnce(*host, options, settings, keys, captures);
}

}  // namespace
}  // namespace orbilux

extern "C" {
// The figures of the run so far, for the page's benchmark and tests:
// 0 presents, 1 frames, 2 busy milliseconds, 3 missed retraces, 4 milliseconds
// of presents, 5 milliseconds of finding what changed.
EMSCRIPTEN_KEEPALIVE double orbilux_figure(int which) {
  const orbilux::PageFigures& f = orbilux::gFigures;
  switch (which) {
    case 0: return f.presents;
    case 1: return f.frames;
    case 2: return f.busyNanos / 1e6;
    case 3: return f.missedRetraces;
    case 4: return f.presentNanos / 1e6;
    case 5: return f.changeNanos / 1e6;
    default: return 0;
  }
}

// The key script of the flight so far (empty before the title screen's
// key), valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* orbilux_recording() {
  static std::string script;
  script = orbilux::gSession != nullptr ? orbilux::gSession->KeyScriptSoFar() : std::string();
  return script.c_str();
}
}

int main() {
  orbilux::Run();
  return 0;
}
