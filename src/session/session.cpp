#include "session/session.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/printable_text.h"
#include "keys/key_recorder.h"
#include "os/os.h"
#include "picture/cursor_blink.h"
#include "session/capture_keys.h"
#include "session/session_files.h"

namespace orbilux {
namespace {

// A wait for a key looks at least this often (a signal, a stop).
constexpr int64_t kWaitSliceNanos = 50'000'000;
// A replay's title screen is held in steps of this.
constexpr int64_t kHoldStepNanos = 20'000'000;

// What a host without an observer of its own gets: the defaults, and no
// farewell (every host that leaves one in a shell says how, so that the page,
// which leaves none, links no writing of it).
class NoObserver final : public HostObserver {
  Status WriteFarewell(const Picture&, std::FILE*) override { return {}; }
};

// What `host` does with the run: its observer, else the defaults.
HostObserver& ObserverOf(Host& host) {
  static NoObserver none;
  HostObserver* observer = host.Observer();
  return observer != nullptr ? *observer : none;
}

}  // namespace

// Sees each run from outside the core: types the script's keys at their
// frames, writes the outputs, tells the host, ends the run at the frame
// limit or once the user asked for it.
class Session::Watch final : public FrameObserver {
 public:
  explicit Watch(Session& session) : session_(session) {}

  LoopControl PromptAnswered(const DemoState&) override {
    Session& s = session_;
    // A key typed ahead answers the prompt without a wait, so the PC never
    // presented the finished title screen; it is still shown now.
    if (s.virtualClock_) s.ShowPicture(s.pc_->Screen());
    return s.AfterFrame(0);
  }

  LoopControl FrameEnded(const DemoState& program) override {
    // A run whose output cannot be written stops at once.
    if (session_.files_ && !session_.files_->Frame(program)) return LoopControl::Stop;
    return session_.AfterFrame(program.frame);
  }

 private:
  Session& session_;
};

Session::Session(const Options& options, std::unique_ptr<SessionFiles> files, KeyReader readKeys)
    : options_(options),
      files_(std::move(files)),
      readKeys_(readKeys),
      watch_(std::make_unique<Watch>(*this)) {}

Session::~Session() = default;

void Session::UseKeyText(std::string text, std::string name) {
  keyText_ = std::move(text);
  keyTextName_ = std::move(name);
  keyTextGiven_ = true;
}

Status Session::Open(HostClock clock) {
  virtualClock_ = clock == HostClock::Virtual;
  if (files_) {
    if (Status checked = files_->Check(); !checked) return checked;
  }
  if (keyTextGiven_ || (readKeys_ != nullptr && !options_.keysFile.empty())) {
    Result<std::vector<KeyEvent>> read =
        keyTextGiven_ ? ParseKeyScript(keyText_, keyTextName_) : readKeys_(options_.keysFile);
    if (!read) return tl::unexpected<Error>(read.error());
    events_ = std::move(*read);
  }
  replaying_ = keyTextGiven_ || !options_.keysFile.empty();
  // Nothing but the frame limit or the script's quit ends a virtual run.
  if (virtualClock_ && !options_.frames && !QuitFrame(events_)) {
    return UsageError(
        options_.keysFile.empty()
            ? "a headless run without --keys needs --frames N to end"
            : "the keys of " + PrintablePath(options_.keysFile) +
                  " never quit (Q), so the run would not end: add a quit key or --frames N");
  }
  return files_ ? files_->Open(virtualClock_) : Status{};
}

void Session::UseCaptureKeys(std::unique_ptr<CaptureKeys> keys) { captureKeys_ = std::move(keys); }

void Session::Attend(Host& host) {
  host_ = &host;
  observer_ = &ObserverOf(host);
  host.SetKeySink(*this);
}

DemoEnd Session::Run(Host& host, PcSettings settings) {
  Attend(host);
  refreshHz_ = settings.refreshHz;
  for (;;) {
    NewRun(settings);
    const DemoEnd end = RunDemo(*program_, *pc_, *watch_);
    frames_ += program_->frame;
    if (!LoopAgain(end)) return end;
  }
}

void Session::Start(Host& host, PcSettings settings) {
  Attend(host);
  refreshHz_ = settings.refreshHz;
  NewRun(settings);
  steps_ = std::make_unique<DemoSteps>(*program_, *pc_, *watch_);
  promptWaited_ = false;
  steps_->Next();
}

std::optional<int64_t> Session::Turn(int64_t by) {
  switch (steps_->Waiting()) {
    case DemoSteps::Wait::Key:
      // On a virtual clock the prompt's wait does not block.
      if (!virtualClock_) {
        if (!promptWaited_) {
          promptWaited_ = true;
          if (pc_->KeyWaitStarts()) BeginPromptWait();
        }
        if (blink_ || holdUntil_) {
          if (const std::optional<int64_t> again = LookAtPrompt()) return *again;
          pc_->KeyWaitEnded();
        }
      }
      break;
    case DemoSteps::Wait::Retrace:
      if (const int64_t due = pc_->NextRetraceDue(); due > by) return due;
      break;
    case DemoSteps::Wait::Start: break;
    case DemoSteps::Wait::None: return std::nullopt;
  }
  switch (steps_->Next()) {
    case DemoSteps::Wait::Retrace: return pc_->NextRetraceDue();
    case DemoSteps::Wait::None: frames_ += program_->frame; return std::nullopt;
    case DemoSteps::Wait::Start:
    case DemoSteps::Wait::Key: break;
  }
  return host_->Now();
}

DemoEnd Session::End() const { return steps_ ? steps_->End() : DemoEnd::Stopped; }

void Session::NewRun(PcSettings settings) {
  if (pc_) earlierMissed_ += pc_->Counters().missedRetraces;
  // The keys of the first run are kept; its PC stays while they are.
  if (keyRecorder_ && !recordedPc_) recordedPc_ = std::move(pc_);
  PcHost& asked = *this;
  pc_ = std::make_unique<EmulatedPc>(asked, settings);
  program_ = std::make_unique<DemoState>();
  BeginRun();
  observer_->RunStarting(runs_);
}

// Listening to the buffer starts before any key can enter it.
void Session::BeginRun() {
  replay_.emplace(events_);
  promptTyped_ = false;
  const bool first = runs_++ == 0;
  // The keys of the first run only; a loop replays the same ones again.
  if (first && ((files_ && files_->KeepsKeys()) || keepKeys_)) {
    keyRecorder_ = std::make_unique<KeyRecorder>(*pc_, mostKeys_);
  }
  if (first && files_) files_->RunStarted(Picture(pc_->Screen(), false), host_->Now(), refreshHz_);
  // On a virtual clock the script's first keys are typed ahead of the
  // prompt; a live replay holds the title screen first (WaitForKey).
  if (virtualClock_) TypeKeysUpTo(0);
}

bool Session::LoopAgain(DemoEnd end) const {
  return options_.loop && replaying_ && end == DemoEnd::Quit && !observer_->StopRequested();
}

void Session::TypeKeysUpTo(int64_t frame) {
  if (!pc_ || !replay_) return;
  promptTyped_ = true;
  replay_->TypeUpTo(frame, pc_->Keys());
}

LoopControl Session::AfterFrame(int64_t frame) {
  observer_->FrameEnded(FrameNews{frame, pc_->Keys().Size(), pc_->Counters().missedRetraces});
  if (observer_->Failed()) return LoopControl::Stop;
  // The user's end of a live run is the quit command's: the farewell shows.
  if (observer_->StopRequested()) return LoopControl::Quit;
  if (options_.frames && frame >= *options_.frames) return LoopControl::Stop;
  TypeKeysUpTo(frame + 1);
  return LoopControl::Continue;
}

// --- The PC's requests ---------------------------------------------------

void Session::SleepUntil(int64_t deadline) {
  for (;;) {
    host_->SleepUntil(deadline);
    RedrawIfWanted();
    PollCaptures();
    if (observer_->StopRequested() || host_->Now() >= deadline) return;
  }
}

void Session::PollKeys() {
  host_->SleepUntil(INT64_MIN);
  RedrawIfWanted();
}

// On a virtual clock nobody answers the prompt: a space does, unless a key
// is typed ahead. On a live host the cursor blinks until a key comes.
bool Session::WaitForKey() {
  KeyBuffer& keys = pc_->Keys();
  if (virtualClock_) {
    if (keys.Empty()) keys.Push(KeyText::Char(' '));
    return true;
  }
  BeginPromptWait();
  for (std::optional<int64_t> again = LookAtPrompt(); again; again = LookAtPrompt()) {
    host_->SleepUntil(*again);
  }
  return !keys.Empty();
}

// A live replay holds the title screen for a while first (LookAtPrompt).
void Session::BeginPromptWait() {
  if (replaying_ && !promptTyped_) {
    holdUntil_ = host_->Now() + kReplayTitleNanos;
  } else {
    StartBlink();
  }
}

void Session::StartBlink() {
  blink_ = std::make_unique<CursorBlink>(refreshHz_, host_->Now());
  cursorShown_ = false;
}

// A replay's title screen is held until its time is over, then the script's
// first keys answer the prompt (a space if it has none); a key of the
// user's answers it sooner. Then the cursor blinks until a key is queued.
std::optional<int64_t> Session::LookAtPrompt() {
  KeyBuffer& keys = pc_->Keys();
  if (holdUntil_) {
    RedrawIfWanted();
    const int64_t now = host_->Now();
    if (keys.Empty() && !observer_->StopRequested() && now < *holdUntil_) {
      return std::min(*holdUntil_, now + kHoldStepNanos);
    }
    holdUntil_.reset();
    if (keys.Empty() && (events_.empty() || events_.front().frame > 0)) {
      keys.Push(KeyText::Char(' '));
    }
    TypeKeysUpTo(0);
    StartBlink();
  }
  host_->SleepUntil(INT64_MIN);
  PollCaptures();
  if (!keys.Empty() || observer_->StopRequested()) {
    blink_.reset();
    if (cursorShown_) ShowPicture(pc_->Screen());
    return std::nullopt;
  }
  const int64_t now = host_->Now();
  if (blink_->On(now) != cursorShown_ || observer_->RedrawWanted()) {
    cursorShown_ = blink_->On(now);
    ShowPicture(pc_->Screen());
  }
  return now + std::min(blink_->NanosToToggle(now) + 1, kWaitSliceNanos);
}

void Session::Present(const ScreenMemory& screen) { ShowPicture(screen); }

void Session::ShowPicture(const ScreenMemory& screen) {
  const bool cursorOn = blink_ != nullptr && blink_->On(host_->Now());
  const Picture picture(screen, cursorOn);
  host_->Present(picture);
  if (files_) files_->Present(picture, host_->Now());
  PollCaptures();
}

void Session::ShowScreen() {
  if (pc_) ShowPicture(pc_->Screen());
}

void Session::RedrawIfWanted() {
  if (pc_ && observer_->RedrawWanted()) ShowPicture(pc_->Screen());
}

void Session::PollCaptures() {
  if (captureKeys_ && captureKeys_->NoticeChanged(host_->Now(), notice_)) {
    observer_->ShowNotice(notice_);
  }
}

// --- The host's input ----------------------------------------------------

// A full buffer drops the key, as the BIOS did.
bool Session::Key(KeyText key) { return pc_ && pc_->Keys().Push(key); }

void Session::Command(HostCommand command) {
  if (!captureKeys_ || !pc_) return;
  captureKeys_->Command(command, Picture(pc_->Screen(), false), host_->Now());
  PollCaptures();
}

// --- The end ---------------------------------------------------------------

Result<RunEnd> Session::Finish(Host& host, DemoEnd end, bool failed) {
  HostObserver& observer = ObserverOf(host);
  if (!pc_) return RunEnd{observer.StopSignal()};
  const Picture shown(pc_->Screen(), false);
  const int64_t now = host.Now();
  if (captureKeys_) captureKeys_->End(shown, now);
  Status done = files_ ? files_->EndCaptures(shown, now) : Status{};
  if (done && !failed && files_) {
    done = files_->Complete(RunOutcome{shown, keyRecorder_.get(), refreshHz_, host.Now()});
  }
  if (done && !failed && end == DemoEnd::Quit) {
    const bool elsewhere = files_ && files_->ToStandardOutput();
    done = observer.WriteFarewell(shown, elsewhere ? stderr : stdout);
  }
  if (done && !failed && files_) done = files_->Commit();
  if (!done) {
    // An output whose reader went away raised SIGPIPE: the run ends by it.
    Error error = done.error();
    if (observer.StopSignal() == os::kReaderGoneSignal) error.signal = observer.StopSignal();
    return tl::unexpected(std::move(error));
  }
  return RunEnd{observer.StopSignal()};
}

PcCounters Session::Counters() const {
  PcCounters counters = pc_ ? pc_->Counters() : PcCounters{};
  counters.missedRetraces += earlierMissed_;
  return counters;
}

uint64_t Session::EncodedFrames() const { return files_ ? files_->EncodedFrames() : 0; }
uint64_t Session::MergedFrames() const { return files_ ? files_->MergedFrames() : 0; }

std::string Session::KeyScriptSoFar() const {
  if (!keyRecorder_ || keyRecorder_->Events().empty()) return {};
  return keyRecorder_->ScriptText(ORBILUX_VERSION, refreshHz_);
}

bool Session::KeysLeftOut() const { return keyRecorder_ && keyRecorder_->LeftOut(); }

}  // namespace orbilux
