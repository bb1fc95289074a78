// What a live host (window, terminal) adds to a run from the command line:
// a key script typed at its frames while the user's keys still work, the keys
// the demo read written as a key script, the per-frame trace, a recording of
// the whole session and a screenshot at its end, and the replay started again
// from the title screen for an attract mode.
//
// The session stands between the PC and the host: the PC asks it, and it asks
// the host, so it sees every picture shown and every wait for a key.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "options.h"
#include "platform/pc/emulated_pc.h"
#include "platform/pc/pc_host.h"
#include "platform/replay/capture_worker.h"
#include "platform/replay/key_recorder.h"
#include "platform/replay/key_replay.h"
#include "platform/replay/key_script.h"
#include "platform/replay/trace_writer.h"
#include "shell/demo.h"

namespace orbilux {

// A replay shows the title screen this long before the script answers it.
inline constexpr int64_t kReplayTitleNanos = 2'000'000'000;

class LiveSession final : public PcHost {
 public:
  LiveSession(PcHost& host, const Options& options, double refreshHz);
  ~LiveSession() override;
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  // Reads the key script and opens the trace. Returns an empty text or the
  // complaint, one line; `status` is then 2 for bad input, 1 for a file that
  // cannot be written.
  std::string Open(int& status);

  // Runs the demo on a PC of these settings; with a looping replay, again on
  // a new PC each time the run quits, until the user ends the program.
  // `newPc` is told of each PC before its run; `hostObserver` of every frame
  // after the session. Returns how the last run ended.
  DemoEnd Run(PcSettings settings, FrameObserver& hostObserver,
              const std::function<void(EmulatedPc&)>& newPc);
  // The PC of the last run (its screen is the one shown at the end).
  EmulatedPc& Pc() { return *pc_; }
  // The frames of every run, and the retraces they missed.
  int64_t Frames() const { return frames_; }
  // The last PC's counters, with the retraces every run missed.
  PcCounters Counters() const;
  int Runs() const { return runs_; }

  // Ends the recording, takes the screenshot, writes the key script and the
  // trace. Returns what could not be written, one line each.
  std::vector<std::string> Finish(const ScreenMemory& screen);

  CaptureWorker& Captures() { return *captures_; }

  // PcHost: passed on to the host.
  int64_t NowNanos() override { return host_.NowNanos(); }
  void SleepUntil(int64_t deadline, KeyBuffer& keys) override { host_.SleepUntil(deadline, keys); }
  void PollKeys(KeyBuffer& keys) override { host_.PollKeys(keys); }
  bool WaitForKey(KeyBuffer& keys) override;
  void Present(const ScreenMemory& screen) override;
  bool StopRequested() const override { return host_.StopRequested(); }

 private:
  class Observer final : public FrameObserver {
   public:
    explicit Observer(LiveSession& session) : session_(session) {}
    LoopControl PromptAnswered(const DemoState& program) override;
    LoopControl FrameEnded(const DemoState& program) override;

   private:
    LiveSession& session_;
  };

  void BeginRun(EmulatedPc& pc);
  bool LoopAgain(DemoEnd end) const;
  // Types the script's keys of frames up to `frame` into the PC's buffer.
  void TypeKeysUpTo(int64_t frame);

  PcHost& host_;
  const Options& options_;
  double refreshHz_;
  std::vector<KeyEvent> events_;
  bool replaying_ = false;
  std::optional<KeyReplay> replay_;  // the script's keys in this run
  bool promptTyped_ = false;
  // The last run's PC and the one before (a host may still show its screen).
  std::unique_ptr<EmulatedPc> pc_, previousPc_;
  FrameObserver* hostObserver_ = nullptr;
  int runs_ = 0;
  int64_t frames_ = 0;
  uint64_t earlierMissed_ = 0;
  Observer observer_{*this};
  TraceWriter trace_;
  bool tracing_ = false;
  std::unique_ptr<KeyRecorder> keyRecorder_;
  std::unique_ptr<CaptureWorker> captures_;
};

}  // namespace orbilux
