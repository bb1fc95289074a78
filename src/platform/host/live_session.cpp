/*
 * Runs the demo on one or more emulated PCs while standing in as their host, so that script keys,
 * trace and captures hook into the same calls the host sees. Open must come before Run, since it
 * loads the key events and opens the trace. In each run the script's keys enter the PC's buffer in
 * steps: frame 0 while the title waits, frame 1 once the prompt is answered, and frame N + 1 when
 * frame N ends. Finish then closes the outputs and gathers their failures.
 */
#include "platform/host/live_session.h"

#include <algorithm>

#include "picture/picture_fit.h"
#include "platform/replay/output_file.h"

namespace orbilux {

namespace {

constexpr int64_t kHoldStepNanos = 20'000'000;

}  // namespace

LiveSession::LiveSession(PcHost& host, const Options& options, double refreshHz)
    : host_(host),
      options_(options),
      refreshHz_(refreshHz),
      captures_(std::make_unique<CaptureWorker>(AspectFor(options.squarePixels))) {}

LiveSession::~LiveSession() = default;

std::string LiveSession::Open(int& status) {
  // Preset for the bad-input returns below; only a trace that will not open changes it to 1.
  status = 2;
  if (options_.keysFile == "-") {
    return "orbilux: --keys - (standard input) is for headless runs; name a file";
  }
  if (const std::string shared = RefuseSharedFiles(options_); !shared.empty()) {
    return "orbilux: " + shared;
  }
  if (!options_.keysFile.empty()) {
    if (std::string bad = LoadKeyScript(options_.keysFile, events_); !bad.empty()) return bad;
    replaying_ = true;
  }
  if (!options_.traceFile.empty()) {
    const std::string why = trace_.Open(options_.traceFile);
    if (!why.empty()) {
      status = 1;
      return "orbilux: " + why;
    }
    tracing_ = true;
  }
  status = 0;
  return {};
}

DemoEnd LiveSession::Run(PcSettings settings, FrameObserver& hostObserver,
                         const std::function<void(EmulatedPc&)>& newPc) {
  hostObserver_ = &hostObserver;
  for (;;) {
    // The outgoing PC's missed retraces are added up before it is replaced; Counters adds those of
    // the current one.
    if (pc_) earlierMissed_ += pc_->Counters().missedRetraces;
    // The old PC outlives the newPc call below, so a host still showing its screen can switch to
    // the new one first.
    previousPc_ = std::move(pc_);
    pc_ = std::make_unique<EmulatedPc>(*this, settings);
    auto program = std::make_unique<DemoState>();
    // Listening to the buffer starts before any key can enter it.
    BeginRun(*pc_);
    newPc(*pc_);
    const DemoEnd end = RunDemo(*program, *pc_, observer_);
    frames_ += program->frame;
    if (!LoopAgain(end)) return end;
  }
}

// Needs a PC, so it may be called only once Run has made one.
PcCounters LiveSession::Counters() const {
  PcCounters counters = pc_->Counters();
  counters.missedRetraces += earlierMissed_;
  return counters;
}

void LiveSession::BeginRun(EmulatedPc& pc) {
  // Each run starts the script again from its first event.
  replay_.emplace(events_);
  promptTyped_ = false;
  // Recording starts in the first run only and is not restarted by a loop, so one recording spans
  // them all.
  if (runs_++ > 0) return;
  // The keys of the first run only; a loop replays the same ones again.
  if (!options_.recordKeysFile.empty()) keyRecorder_ = std::make_unique<KeyRecorder>(pc);
  if (!options_.recordFile.empty()) {
    captures_->StartRecording(options_.recordFile, Picture(pc.Screen(), false), host_.NowNanos());
  }
}

// Only a quit loops: a run that ended any other way, or a host asked to stop, ends the program
// even with a looping replay.
bool LiveSession::LoopAgain(DemoEnd end) const {
  return options_.loop && replaying_ && end == DemoEnd::Quit && !host_.StopRequested();
}

void LiveSession::TypeKeysUpTo(int64_t frame) {
  if (!pc_ || !replay_) return;
  // Marks the title hold as done for this run, so later waits go straight to the host.
  promptTyped_ = true;
  replay_->TypeUpTo(frame, pc_->Keys());
}

// A replay holds the title screen for a while, then the script's first keys
// answer the prompt (a space if it has none); a key of the user's answers it
// sooner.
bool LiveSession::WaitForKey(KeyBuffer& keys) {
  if (replaying_ && !promptTyped_) {
    const int64_t until = host_.NowNanos() + kReplayTitleNanos;
    for (int64_t now = host_.NowNanos(); keys.Empty() && !host_.StopRequested() && now < until;
         now = host_.NowNanos()) {
      // Sleeps in steps of at most 20 ms, so a key or a stop request is noticed well before the 2
      // s hold is over.
      host_.SleepUntil(std::min(until, now + kHoldStepNanos), keys);
    }
    // The space is pushed only if nobody has typed and the script has no key for frame 0;
    // otherwise it would come ahead of the script's own answer.
    if (keys.Empty() && (events_.empty() || events_.front().frame > 0)) {
      keys.Push(KeyText::Char(' '));
    }
    TypeKeysUpTo(0);
  }
  return host_.WaitForKey(keys);
}

void LiveSession::Present(const ScreenMemory& screen) {
  host_.Present(screen);
  captures_->Frame(Picture(screen, false), host_.NowNanos());
}

LoopControl LiveSession::Observer::PromptAnswered(const DemoState& program) {
  // The host's observer decides first; if it stops the run, no more script keys are typed.
  const LoopControl control = session_.hostObserver_->PromptAnswered(program);
  if (control != LoopControl::Continue) return control;
  session_.TypeKeysUpTo(1);
  return LoopControl::Continue;
}

LoopControl LiveSession::Observer::FrameEnded(const DemoState& program) {
  // A trace that cannot be written ends the run; Finish says why.
  if (session_.tracing_ && !session_.trace_.Write(program)) return LoopControl::Stop;
  const LoopControl control = session_.hostObserver_->FrameEnded(program);
  if (control != LoopControl::Continue) return control;
  // Typed at the end of a frame so that the keys are in the buffer before the next frame reads it.
  session_.TypeKeysUpTo(program.frame + 1);
  return LoopControl::Continue;
}

std::vector<std::string> LiveSession::Finish(const ScreenMemory& screen) {
  std::vector<std::string> failures;
  CaptureWorker& captures = *captures_;
  captures.StopRecording(Picture(screen, false), host_.NowNanos());
  if (!options_.screenshotFile.empty()) {
    captures.Screenshot(options_.screenshotFile, Picture(screen, false));
  }
  // Drain stands after both capture requests and before the notices are read, so that their
  // failures can be reported here; notices of success are dropped.
  captures.Drain();
  for (CaptureNotice notice; captures.TakeNotice(notice);) {
    if (notice.failed) failures.push_back("orbilux: " + notice.text);
  }
  if (keyRecorder_) {
    const std::string why =
        keyRecorder_->WriteScript(options_.recordKeysFile, ORBILUX_VERSION, refreshHz_);
    // Dropping the recorder keeps a second Finish from writing the script again.
    keyRecorder_.reset();
    if (!why.empty()) failures.push_back("orbilux: " + why);
  }
  if (tracing_) {
    std::string why = trace_.Finish();
    // The trace is committed only if finishing it gave no complaint, so the first failure is the
    // one reported.
    if (why.empty()) why = trace_.Commit();
    if (!why.empty()) failures.push_back("orbilux: " + why);
  }
  return failures;
}

}  // namespace orbilux
