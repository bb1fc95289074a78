// The demo in a web page: the emulated PC on the browser's clock, keys from
// the page's key events, the picture on its canvas. The frame loop blocks as
// on a PC; its waits give the browser its turn (ASYNCIFY).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "picture/cursor_blink.h"
#include "platform/host/virtual_clock_host.h"
#include "platform/pc/emulated_pc.h"
#include "platform/replay/key_recorder.h"
#include "platform/replay/key_replay.h"
#include "platform/replay/key_script.h"
#include "platform/web/canvas_picture.h"
#include "platform/web/dom_keys.h"
#include "platform/web/page_bridge.h"
#include "shell/demo.h"

namespace orbilux {
namespace {

constexpr int64_t kNanosPerMilli = 1'000'000;
// How often a wait for a key or for the page to show again looks.
constexpr unsigned kPollMillis = 20;
// A virtual-clock run gives the browser its turn after this many presents.
constexpr int kPresentsPerTurn = 500;

int64_t BrowserNanos() { return static_cast<int64_t>(emscripten_get_now() * 1e6); }

// Keys from the page's events, between two looks of the PC.
class PendingKeys {
 public:
  void Push(KeyText key) {
    if (count_ < keys_.size()) keys_[count_++] = key;
  }
  void MoveTo(KeyBuffer& keys) {
    for (size_t i = 0; i < count_; ++i) keys.Push(keys_[i]);
    count_ = 0;
  }
  void Clear() { count_ = 0; }

 private:
  std::array<KeyText, 64> keys_{};
  size_t count_ = 0;
};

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

// What the demo read since the title screen of this run, for "Share this
// flight".
const KeyRecorder* gRecorder = nullptr;
double gRefreshHz = kDefaultRefreshHz;

// The canvas, brought up to date by the rectangle that changed.
class CanvasPresenter {
 public:
  // What the PC shows.
  void Present(const ScreenMemory& screen) {
    const int64_t start = BrowserNanos();
    ++gFigures.presents;
    const PixelRect changed = picture_.Update(Picture(screen, false));
    const int64_t found = BrowserNanos();
    Put(changed);
    gFigures.changeNanos += static_cast<double>(found - start);
    gFigures.presentNanos += static_cast<double>(BrowserNanos() - start);
  }
  // The same screen again, with the text cursor on or off.
  void Draw(const ScreenMemory& screen, bool cursorOn) {
    Put(picture_.Update(Picture(screen, cursorOn)));
  }

 private:
  void Put(const PixelRect& changed) {
    if (!changed.Empty()) {
      PutPicture(picture_.Rgba(), changed.x, changed.y, changed.width, changed.height);
    }
  }

  CanvasPicture picture_;
};

// The page's clock, less the time the page was hidden; keys from the page's
// key events.
class PageHost final : public PcHost {
 public:
  PageHost(CanvasPresenter& presenter, double retraceHz)
      : presenter_(presenter), retraceHz_(retraceHz), lastWake_(BrowserNanos()) {}

  int64_t NowNanos() override { return BrowserNanos() - hiddenNanos_; }

  void SleepUntil(int64_t deadline, KeyBuffer& keys) override {
    gFigures.busyNanos += static_cast<double>(BrowserNanos() - lastWake_);
    for (;;) {
      pending_.MoveTo(keys);
      PauseWhileHidden();
      const int64_t left = deadline - NowNanos();
      if (left <= 0) break;
      emscripten_sleep(static_cast<unsigned>((left + kNanosPerMilli - 1) / kNanosPerMilli));
    }
    pending_.MoveTo(keys);
    lastWake_ = BrowserNanos();
  }

  void PollKeys(KeyBuffer& keys) override { pending_.MoveTo(keys); }

  // Blinks the text cursor while it waits, as the PC's display did.
  bool WaitForKey(KeyBuffer& keys) override {
    const CursorBlink blink(retraceHz_, BrowserNanos());
    bool cursorShown = false;
    for (;;) {
      pending_.MoveTo(keys);
      if (!keys.Empty()) break;
      const bool cursorOn = blink.On(BrowserNanos());
      if (shown_ != nullptr && cursorOn != cursorShown) {
        presenter_.Draw(*shown_, cursorOn);
        cursorShown = cursorOn;
      }
      emscripten_sleep(kPollMillis);
    }
    if (cursorShown && shown_ != nullptr) presenter_.Draw(*shown_, false);
    lastWake_ = BrowserNanos();
    return true;
  }

  void Present(const ScreenMemory& screen) override {
    shown_ = &screen;
    presenter_.Present(screen);
  }

  // A key-down of the page; true if the PC took it.
  bool KeyDown(const EmscriptenKeyboardEvent& event) {
    const std::optional<KeyText> key =
        PcKeyFromDom({event.code, event.key, event.shiftKey != 0, event.ctrlKey != 0,
                      event.altKey != 0, event.metaKey != 0});
    if (!key) return false;
    if (listenForRestart_) {
      // A key held since the quit repeats; only a new press starts again.
      restartKey_ = restartKey_ || event.repeat == 0;
    } else {
      pending_.Push(*key);
    }
    return true;
  }

  // While the farewell shows, keys ask for a new run instead of going to
  // the PC.
  void ListenForRestart(bool listen) {
    listenForRestart_ = listen;
    restartKey_ = false;
    pending_.Clear();
  }
  bool TakeRestartKey() { return std::exchange(restartKey_, false); }
  // The PC whose screen was shown is gone.
  void ForgetScreen() { shown_ = nullptr; }

 private:
  // Time stands still for the PC while the page is hidden, so it does not
  // count the retraces of that time as missed when it shows again.
  void PauseWhileHidden() {
    if (!PageHidden()) return;
    const int64_t start = BrowserNanos();
    while (PageHidden()) emscripten_sleep(kPollMillis * 5);
    hiddenNanos_ += BrowserNanos() - start;
  }

  CanvasPresenter& presenter_;
  const ScreenMemory* shown_ = nullptr;  // the screen of the last present
  double retraceHz_;                     // the text cursor blinks at it
  int64_t hiddenNanos_ = 0;
  int64_t lastWake_;
  PendingKeys pending_;
  bool listenForRestart_ = false;
  bool restartKey_ = false;
};

// Types the link's keys at their frames and, in the test mode, ends the run
// after the last frame.
class PageObserver final : public FrameObserver {
 public:
  PageObserver(KeyReplay& replay, EmulatedPc& pc, int64_t lastFrame)
      : replay_(replay), pc_(pc), lastFrame_(lastFrame) {}

  LoopControl PromptAnswered(const DemoState&) override {
    if (lastFrame_ == 0) return LoopControl::Stop;
    replay_.TypeUpTo(1, pc_.Keys());
    return LoopControl::Continue;
  }

  LoopControl FrameEnded(const DemoState& program) override {
    gFigures.frames = static_cast<double>(program.frame);
    gFigures.missedRetraces = static_cast<double>(pc_.Counters().missedRetraces);
    if (lastFrame_ >= 0 && program.frame >= lastFrame_) return LoopControl::Stop;
    replay_.TypeUpTo(program.frame + 1, pc_.Keys());
    return LoopControl::Continue;
  }

 private:
  KeyReplay& replay_;
  EmulatedPc& pc_;
  int64_t lastFrame_;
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
  while (!RestartClicked() && !host.TakeRestartKey()) emscripten_sleep(kPollMillis);
  host.ListenForRestart(false);
  OfferRestart(false);
}

// One run of the demo on `host`, from the title screen, with the link's keys.
// `page` is the page's host, or null in the test mode.
void RunOnce(PcHost& host, PageHost* page, const PageSettings& settings,
             const std::vector<KeyEvent>& events) {
  auto pc = std::make_unique<EmulatedPc>(host, PcSettings{settings.refreshHz, false});
  auto program = std::make_unique<DemoState>();
  KeyRecorder recorder(*pc);
  gRecorder = &recorder;
  KeyReplay replay(events);
  replay.TypeUpTo(0, pc->Keys());
  PageObserver observer(replay, *pc, settings.testFrames);
  RunDemo(*program, *pc, observer);
  host.Present(pc->Screen());
  if (page != nullptr) {
    WaitForRestart(*page);
    page->ForgetScreen();
  }
  gRecorder = nullptr;
}

void Run() {
  const PageSettings settings = ReadPageSettings();
  gRefreshHz = settings.refreshHz;
  std::vector<KeyEvent> events;
  if (!settings.keys.empty()) {
    const std::string bad = ParseKeyScript(settings.keys, "link", events);
    if (!bad.empty()) {
      ShowPageMessage("This link's flight cannot be flown: " + bad);
      events.clear();
    }
  }
  auto presenter = std::make_unique<CanvasPresenter>();  // 1.3 MB: not on the stack
  if (settings.testFrames >= 0) {
    // The test mode: the headless program's virtual clock, the page given
    // its turn now and then.
    int presents = 0;
    VirtualClockHost host([&](const ScreenMemory& screen, int64_t) {
      presenter->Present(screen);
      if (++presents % kPresentsPerTurn == 0) emscripten_sleep(0);
    });
    RunOnce(host, nullptr, settings, events);
    MarkTestDone();
    return;
  }
  auto host = std::make_unique<PageHost>(*presenter, settings.refreshHz);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, host.get(), EM_TRUE, OnKeyDown);
  for (;;) {
    RunOnce(*host, host.get(), settings, events);
    events.clear();  // a link's flight is flown once
  }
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
  script.clear();
  if (orbilux::gRecorder != nullptr && !orbilux::gRecorder->Events().empty()) {
    script = orbilux::gRecorder->ScriptText(ORBILUX_VERSION, orbilux::gRefreshHz);
  }
  return script.c_str();
}
}

int main() {
  orbilux::Run();
  return 0;
}
