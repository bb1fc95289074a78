// The demo in a web page: the emulated PC on the browser's clock, keys from
// the page's key events and gamepads, the picture on its canvas. The
// browser drives the run a turn at a time (Session::Turn): nothing blocks.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/gamepad_keys.h"
#include "host/gamepad_start.h"
#include "host/pause_clock.h"
#include "hosts/web/canvas_picture.h"
#include "hosts/web/capture_link.h"
#include "hosts/web/crt_canvas_picture.h"
#include "hosts/web/dom_keys.h"
#include "hosts/web/page_bridge.h"
#include "hosts/web/page_files.h"
#include "hosts/web/page_link.h"
#include "pc/emulated_pc.h"
#include "session/session.h"

namespace orbilux {
namespace {

constexpr int64_t kNanosPerMilli = 1'000'000;
// How often the page looks at keys, pads and its buttons while no frame runs
// (the title screen, a pause, the farewell).
constexpr int kPollMillis = 20;
// The test mode gives the browser its turn after this many presents.
constexpr uint64_t kPresentsPerTurn = 500;

int64_t BrowserNanos() { return static_cast<int64_t>(emscripten_get_now() * 1e6); }

// Figures the page's benchmark reads.
struct PageFigures {
  double presents = 0;
  double frames = 0;
  double busyNanos = 0;  // time the program ran
  double missedRetraces = 0;
  double presentNanos = 0;  // of busyNanos, the time presents took
  double changeNanos = 0;   // of presentNanos, the time finding what changed took
};
PageFigures gFigures;

// The session running now, for "Share this flight".
const Session* gSession = nullptr;

// The canvas, brought up to date by the rectangle that changed: the
// picture's 640x350, or the CRT look drawn by the program at the canvas's
// size.
class CanvasPresenter {
 public:
  void Present(const Picture& picture) {
    const int64_t start = BrowserNanos();
    ++gFigures.presents;
    // The sharp picture is kept up to date under the look, for the look's
    // next change.
    PixelRect changed = picture_.Update(picture);
    if (crt_) changed = crt_->Update(picture);
    const int64_t found = BrowserNanos();
    if (!changed.Empty()) {
      PutPicture(crt_ ? crt_->Rgba() : picture_.Rgba(), changed.x, changed.y, changed.width,
                 changed.height);
    }
    gFigures.changeNanos += static_cast<double>(found - start);
    gFigures.presentNanos += static_cast<double>(BrowserNanos() - start);
  }

  // The CRT look at `width` and `rowsPerLine` (below 2: the sharp picture),
  // the whole canvas drawn anew at once.
  void SetCrt(int width, int rowsPerLine, Monitor monitor) {
    crt_.reset();
    if (rowsPerLine < kLeastRowsPerLine) {
      PutPicture(picture_.Rgba(), 0, 0, kPixelWidth, kPixelHeight);
      return;
    }
    crt_ = std::make_unique<CrtCanvasPicture>(width, rowsPerLine, monitor);
    auto page = std::make_unique<Page>();
    picture_.Indices(*page);
    crt_->DrawAll(*page);
    PutPicture(crt_->Rgba(), 0, 0, crt_->Width(), crt_->Height());
  }

 private:
  CanvasPicture picture_;
  std::unique_ptr<CrtCanvasPicture> crt_;
};
CanvasPresenter* gPresenter = nullptr;
// The look the page asked for, kept for a presenter made later.
struct CrtWanted {
  int width = 0;
  int rowsPerLine = 0;
  Monitor monitor = Monitor::Crisp;
};
CrtWanted gCrtWanted;

// The page's clock, less the time the page was hidden or a pad's Start
// paused the demo; keys from the page's key events and its gamepads. The
// page never blocks: the session runs a turn at a time (PageRuns), and a
// wait the session asks for is over at once, the clock led to its end:
// the session asks only for times that have come by the display's frame.
class PageHost final : public Host {
 public:
  PageHost(CanvasPresenter& presenter, double refreshHz)
      : presenter_(presenter), framePeriod_(static_cast<int64_t>(1e9 / refreshHz)) {}

  void SetKeySink(KeySink& sink) override { sink_ = &sink; }
  int64_t Now() override { return std::max(pause_.PcTime(BrowserNanos()), lead_); }

  // Takes the pads' input; a later deadline is reached at once.
  void SleepUntil(int64_t deadline) override {
    PollGamepads();
    if (deadline > Now()) lead_ = deadline;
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

  // While the pad's Start pauses the demo or the page is hidden, no turn runs.
  bool Paused() const { return pause_.Paused(); }

  // Time stands still for the PC while the page is hidden, so it does not
  // count the retraces of that time as missed when it shows again.
  void FollowVisibility() {
    if (PageHidden()) {
      pause_.Begin(PauseClock::kUnfocused, BrowserNanos());
    } else {
      pause_.End(PauseClock::kUnfocused, BrowserNanos());
    }
  }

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
    if (pause_.PausedFor(PauseClock::kUnfocused)) return;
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

  CanvasPresenter& presenter_;
  KeySink* sink_ = nullptr;
  PauseClock pause_;
  int64_t lead_ = INT64_MIN;  // the end of the last wait asked for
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

// The test mode: the headless program's virtual clock (as
// VirtualClockHost's, whose farewell the page does not write), its pictures
// on the canvas.
class PageTestHost final : public Host {
 public:
  explicit PageTestHost(CanvasPresenter& presenter) : presenter_(presenter) {}
  void SetKeySink(KeySink&) override {}
  int64_t Now() override { return clock_; }
  void SleepUntil(int64_t deadline) override { clock_ = std::max(clock_, deadline); }
  void Present(const Picture& picture) override { presenter_.Present(picture); }
  bool StopRequested() const override { return false; }
  bool VirtualClock() const override { return true; }
  Status WriteFarewell(const Picture&, std::FILE*) override { return {}; }

 private:
  CanvasPresenter& presenter_;
  int64_t clock_ = 0;
};

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* host) {
  return static_cast<PageHost*>(host)->KeyDown(*event) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent*, void* host) {
  static_cast<PageHost*>(host)->FollowVisibility();
  return EM_FALSE;
}

// The runs of the demo on the page, each from the title screen, driven by
// the browser a turn at a time: a frame at each of the display's frames
// when the retrace rate comes from the display (a picture for every one the
// display shows, drawn in its frame), else at the time each retrace falls
// due. A link's keys (if any are left in `keys`) are flown once. The
// pictures go to the captures; the keys are kept for sharing, as many as a
// link holds. After "See ya later!" a key or the page's button starts the
// demo again, as running it again at the DOS prompt would; the recording
// stays to be shared meanwhile. The test mode's run stays once over: its
// flight to be shared and its picture to be saved.
std::unique_ptr<CanvasPresenter> MakePresenter() {
  auto presenter = std::make_unique<CanvasPresenter>();
  gPresenter = presenter.get();
  if (gCrtWanted.rowsPerLine >= kLeastRowsPerLine) {
    presenter->SetCrt(gCrtWanted.width, gCrtWanted.rowsPerLine, gCrtWanted.monitor);
  }
  return presenter;
}

class PageRuns {
 public:
  explicit PageRuns(PageSettings settings)
      : settings_(std::move(settings)),
        presenter_(MakePresenter()),  // 1.3 MB: not on the stack
        captures_([this] { return host().Now(); }) {
    if (settings_.testFrames >= 0) {
      options_.frames = settings_.testFrames;
      testHost_ = std::make_unique<PageTestHost>(*presenter_);
    } else {
      liveHost_ = std::make_unique<PageHost>(*presenter_, settings_.refreshHz);
      emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, liveHost_.get(), EM_TRUE,
                                      OnKeyDown);
      emscripten_set_visibilitychange_callback(liveHost_.get(), EM_FALSE, OnVisibilityChange);
      byFrames_ = settings_.refreshFollowsDisplay && settings_.displayHz > 0;
      if (byFrames_) DrawInAnimationFrames();
      halfDisplayFrame_ = byFrames_ ? static_cast<int64_t>(5e8 / settings_.displayHz) : 0;
    }
    captures_.UseRefreshRate(settings_.refreshHz);
    ServeCaptureButtons(&captures_);
    PageLink link = ReadPageLink(settings_.fragment);
    if (!link.refusal.empty()) ShowPageMessage(link.refusal);
    keys_ = std::move(link.script);
  }

  void Begin() {
    StartRun();
    Later(0);
  }

 private:
  Host& host() {
    if (testHost_) return *testHost_;
    return *liveHost_;
  }

  void StartRun() {
    auto files = std::make_unique<PageFiles>(captures_, settings_.recordRun, !keys_.has_value());
    PageFiles& pageFiles = *files;
    gSession = nullptr;
    session_ = std::make_unique<Session>(options_, std::move(files), nullptr);
    pageFiles.WatchKeys(*session_);
    session_->UseCaptureKeys(std::make_unique<PageCaptureKeys>());
    session_->KeepKeys(kKeptKeys);
    if (keys_) {
      session_->UseKeyText(std::move(*keys_), std::string(kLinkScriptName));
      keys_.reset();
    }
    if (Status opened = session_->Open(host().VirtualClock()); !opened) {
      ShowPageMessage(std::string(kPageLinkRefused) + opened.error().message);
      StartRun();
      return;
    }
    gSession = session_.get();
    session_->Start(host(), PcSettings{settings_.refreshHz, false});
    atFarewell_ = false;
  }

  // The run's outputs end with its last frame, as natively; then the screen
  // as the run left it is the page's last picture.
  void EndRun() {
    (void)session_->Finish(host(), session_->End());
    session_->ShowScreen();
    if (testHost_) {
      MarkTestDone();
      return;
    }
    atFarewell_ = true;
    OfferRestart(true);
    liveHost_->ListenForRestart(true);
    Later(kPollMillis);
  }

  void Turn() {
    const int64_t start = BrowserNanos();
    if (testHost_) {
      TestTurn();
    } else {
      LiveTurn();
    }
    gFigures.busyNanos += static_cast<double>(BrowserNanos() - start);
  }

  // Frames until the browser's turn, or until a recording's encoder has
  // fallen behind; the virtual clock never waits.
  void TestTurn() {
    const double until = gFigures.presents + kPresentsPerTurn;
    while (gFigures.presents < until && !captures_.Busy()) {
      if (!session_->Turn(INT64_MAX)) {
        EndRun();
        return;
      }
    }
    Later(0);
  }

  void LiveTurn() {
    PageHost& host = *liveHost_;
    host.FollowVisibility();
    host.PollGamepads();
    if (atFarewell_) {
      if (!RestartClicked() && !host.TakeRestartKey()) {
        Later(kPollMillis);
        return;
      }
      host.ListenForRestart(false);
      OfferRestart(false);
      StartRun();
    }
    if (host.Paused()) {
      Later(kPollMillis);
      return;
    }
    const int64_t now = host.Now();
    const std::optional<int64_t> wanted = session_->Turn(now + halfDisplayFrame_);
    if (!wanted) {
      EndRun();
      return;
    }
    if (byFrames_ && session_->WaitsForRetrace()) {
      NextAnimationFrame();
      return;
    }
    const int64_t left = *wanted - host.Now();
    Later(static_cast<int>(
        std::clamp<int64_t>((left + kNanosPerMilli - 1) / kNanosPerMilli, 0, kPollMillis)));
  }

  void Later(int millis) {
    emscripten_set_timeout([](void* runs) { static_cast<PageRuns*>(runs)->Turn(); }, millis, this);
  }
  void NextAnimationFrame() {
    emscripten_request_animation_frame(
        [](double, void* runs) {
          static_cast<PageRuns*>(runs)->Turn();
          return EM_FALSE;
        },
        this);
  }

  PageSettings settings_;
  Options options_;
  std::optional<std::string> keys_;  // a link's script, until its run
  std::unique_ptr<CanvasPresenter> presenter_;
  std::unique_ptr<PageTestHost> testHost_;
  std::unique_ptr<PageHost> liveHost_;
  // The captures outlive the runs: the picture shown last stays to be saved.
  CaptureLink captures_;
  std::unique_ptr<Session> session_;
  bool byFrames_ = false;
  int64_t halfDisplayFrame_ = 0;
  bool atFarewell_ = false;
};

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
// The canvas from the next present on: the CRT look drawn by the program
// at `width` x `rowsPerLine` rows a line on `monitor` (0 crisp, 1 soft), or
// with rowsPerLine below 2 the sharp 640x350 picture.
EMSCRIPTEN_KEEPALIVE void orbilux_crt_canvas(int width, int rowsPerLine, int monitor) {
  using orbilux::gCrtWanted;
  gCrtWanted = {width, rowsPerLine,
                monitor == 1 ? orbilux::Monitor::Soft : orbilux::Monitor::Crisp};
  if (orbilux::gPresenter == nullptr) return;
  orbilux::gPresenter->SetCrt(gCrtWanted.width, gCrtWanted.rowsPerLine, gCrtWanted.monitor);
}

EMSCRIPTEN_KEEPALIVE const char* orbilux_recording() {
  static std::string script;
  script = orbilux::gSession != nullptr ? orbilux::gSession->KeyScriptSoFar() : std::string();
  return script.c_str();
}
}

// The runs go on in the browser's turns after main has returned.
int main() {
  static orbilux::PageRuns runs(orbilux::ReadPageSettings());
  runs.Begin();
  return 0;
}
