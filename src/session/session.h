// One run of the program, on whichever host: the emulated PC, the keys that
// reach it (the host's input and a key script or link, through one sink),
// the outputs the options name (trace, screenshot, recording, the keys the
// demo read), --loop, the farewell and how the run ended.
//
// A host gives the session a clock, a place to show the picture and its
// input (see Host); the session stands between the PC and the host, so it
// sees every picture shown and every wait for a key.
//
//   Session session(options);
//   session.Open(clock)             key source read, outputs opened (the
//                                   clock of the host's row)
//   session.Run(host, pcSettings)   the demo, until it quits or is stopped
//   (the host leaves its screen as found)
//   session.Finish(host, end)       outputs completed, farewell, all put in place
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "keys/key_replay.h"
#include "keys/key_script.h"
#include "pc/emulated_pc.h"
#include "run/host_rows.h"
#include "run/options.h"
#include "session/host.h"
#include "shell/demo.h"

namespace orbilux {

// How a run that did its work ended, for main: the signal that stopped it
// (SIGINT, SIGTERM, SIGHUP), or 0. Once every output is in place the program
// ends by that signal, so that whoever sent it (a shell after Ctrl-C, a
// service manager) sees that it did.
struct RunEnd {
  int signal = 0;
};

// How the program runs a host of the table: the host's header (NAME_host.h
// of its folder src/hosts/NAME) holds one as kNAMEHost (kWindowHost), and
// the build hands main every one it has.
struct HostRun {
  HostId host;
  // Whether a run that names no host can get it here; null for a host no
  // such run gets (its row is not choosable).
  bool (*available)(const Options& options) = nullptr;
  Result<RunEnd> (*run)(const Options& options) = nullptr;
};

class CaptureKeys;
class CursorBlink;
class KeyRecorder;
class SessionFiles;

// Reads the key source --keys names (natively LoadKeySource: a file,
// standard input or a link).
using KeyReader = Result<std::vector<KeyEvent>> (*)(const std::string& source);

// A replay on a live host shows the title screen this long before the
// script answers it.
inline constexpr int64_t kReplayTitleNanos = 2'000'000'000;

class Session final : private PcHost, public KeySink {
 public:
  // `files`: what the run writes (null: nothing). `readKeys` reads --keys
  // (null: there are no key files; the keys come as text, UseKeyText).
  Session(const Options& options, std::unique_ptr<SessionFiles> files, KeyReader readKeys);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The key script as text already read (the page's link), instead of
  // --keys; `name` names it in messages. Before Open.
  void UseKeyText(std::string text, std::string name);
  // Keeps the keys the demo read in memory (KeyScriptSoFar) without
  // --record-keys, the first `most` of them. Before Open.
  void KeepKeys(size_t most = SIZE_MAX) {
    keepKeys_ = true;
    mostKeys_ = most;
  }

  // Reads the key source and opens every output, so that a bad name fails
  // before anything is shown. `clock`: the kind of the host's, from its row
  // of the host table. On a virtual clock nothing but --frames or the
  // script's quit ends the run, and the recording is encoded in the run;
  // on a live one beside it.
  Status Open(HostClock clock);
  // What the host's capture keys (HostCommand) do; without them nothing.
  void UseCaptureKeys(std::unique_ptr<CaptureKeys> keys);

  // Runs the demo on `host` with a PC of `settings`; with --loop, again on a
  // new PC each time the replay quits, until the user ends the program.
  DemoEnd Run(Host& host, PcSettings settings);

  // A host that cannot block runs a run a turn at a time instead of Run:
  // Start, then Turn whenever its clock reaches the time the last turn asked
  // for, until the run is over (no --loop).
  //
  // Start: the run's PC and its screen up to the start prompt.
  void Start(Host& host, PcSettings settings);
  // Runs what is due by host time `by`: a look at the start prompt (the
  // replay's held title, the cursor's blink, the key), or the next frame,
  // whose retrace wait the host ends by letting Now() reach the retrace (the
  // session asks with SleepUntil of a time no later than `by`). Returns the
  // host time the next turn is wanted at, or nullopt once the run is over.
  std::optional<int64_t> Turn(int64_t by);
  // How the run ended, once Turn said it is over.
  DemoEnd End() const;
  // True while the next turn is a frame's, which waits for its retrace.
  bool WaitsForRetrace() const { return steps_ && steps_->Waiting() == DemoSteps::Wait::Retrace; }

  // Once the host has left its screen as found: ends the recordings, writes
  // the screenshot and the key script, then the farewell of a run that quit
  // (standard output carries it, unless an output goes there: then standard
  // error) through the host, and puts every output in place, all of them or
  // none; then says which signal, if any, stopped the run. `failed`: the run
  // did not do its work (the host says why), so nothing is put in place and
  // there is no farewell.
  Result<RunEnd> Finish(Host& host, DemoEnd end, bool failed = false);

  // Shows the screen as it is now (the page's last picture).
  void ShowScreen();

  // Figures of the whole session.
  int64_t Frames() const { return frames_; }
  PcCounters Counters() const;  // the last PC's, with every run's missed retraces
  int Runs() const { return runs_; }
  uint64_t EncodedFrames() const;  // of a live recording
  uint64_t MergedFrames() const;
  // The keys the demo read so far in this run, as a key script; empty when
  // none were kept or none read yet.
  std::string KeyScriptSoFar() const;
  // True once a key the demo read was left out of the kept ones (KeepKeys).
  bool KeysLeftOut() const;
  // The PC running now (null before the first run).
  const EmulatedPc* Pc() const { return pc_.get(); }

  // KeySink: the host's input.
  bool Key(KeyText key) override;
  void Command(HostCommand command) override;

 private:
  class Watch;

  // PcHost: the PC's requests, answered with the host's help.
  int64_t NowNanos() override { return host_->Now(); }
  void SleepUntil(int64_t deadline) override;
  void PollKeys() override;
  bool WaitForKey() override;
  void Present(const ScreenMemory& screen) override;
  bool StopRequested() const override { return observer_->StopRequested(); }

  // The host the run is on, and what it does with the run.
  void Attend(Host& host);
  void NewRun(PcSettings settings);
  void BeginRun();
  void BeginPromptWait();
  void StartBlink();
  // One look at the start prompt's wait: the time for the next look, or
  // nullopt once a key is queued (or the user asked to stop).
  std::optional<int64_t> LookAtPrompt();
  bool LoopAgain(DemoEnd end) const;
  void TypeKeysUpTo(int64_t frame);
  // Shows what the screen shows now, the cursor as the blink has it.
  void ShowPicture(const ScreenMemory& screen);
  void RedrawIfWanted();
  void PollCaptures();
  LoopControl AfterFrame(int64_t frame);

  const Options& options_;
  Host* host_ = nullptr;
  HostObserver* observer_ = nullptr;
  bool virtualClock_ = false;
  double refreshHz_ = kDefaultRefreshHz;
  std::vector<KeyEvent> events_;
  std::string keyText_, keyTextName_;
  bool keyTextGiven_ = false;
  bool replaying_ = false;
  bool keepKeys_ = false;
  size_t mostKeys_ = SIZE_MAX;
  std::optional<KeyReplay> replay_;  // the script's keys in this run
  bool promptTyped_ = false;
  std::unique_ptr<EmulatedPc> pc_;
  std::unique_ptr<EmulatedPc> recordedPc_;  // a looped first run's, while its keys are kept
  std::unique_ptr<DemoState> program_;
  std::unique_ptr<KeyRecorder> keyRecorder_;
  std::unique_ptr<SessionFiles> files_;
  KeyReader readKeys_ = nullptr;
  std::unique_ptr<CaptureKeys> captureKeys_;
  std::string notice_;
  std::unique_ptr<CursorBlink> blink_;  // while the PC waits for a key
  bool cursorShown_ = false;
  std::optional<int64_t> holdUntil_;  // a replay's title screen is held until then
  std::unique_ptr<DemoSteps> steps_;  // of a run taken a turn at a time
  bool promptWaited_ = false;         // the turns' prompt wait has begun
  std::unique_ptr<Watch> watch_;
  int runs_ = 0;
  int64_t frames_ = 0;
  uint64_t earlierMissed_ = 0;
};

}  // namespace orbilux
