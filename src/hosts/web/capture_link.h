// The demo's side of the page's captures: what is shown, rendered as the
// pages of colour indices the captures' own program (capture_module.cpp)
// encodes, handed to it through the page's script. The page's buttons
// ("Save picture", "Record" / "Stop") load that program first and then come
// here through the exports of capture_link.cpp. What is shown last stays to
// be saved when a run's PC is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "pc/screen.h"
#include "session/host.h"

namespace orbilux {

class CaptureLink {
 public:
  // `now`: the clock the run's pictures are timed by.
  explicit CaptureLink(std::function<int64_t()> now);
  ~CaptureLink();
  CaptureLink(const CaptureLink&) = delete;
  CaptureLink& operator=(const CaptureLink&) = delete;

  // The clock of the runs from now on (see PageCaptures::StartRecording).
  void UseClock(bool virtualClock) { virtualClock_ = virtualClock; }
  // The runs' retraces a second: a video recording has a frame for each.
  void UseRefreshRate(double hz) { refreshHz_ = hz; }
  // What is shown from clock time `nanos`; `screen` stays valid until the
  // next Present or KeepShown. Allocates nothing.
  void Present(const ScreenMemory& screen, int64_t nanos);
  // The run's PC is going: its screen is kept as the picture shown.
  void KeepShown(const ScreenMemory& screen);
  // Present of a copy of `screen`, kept as the picture shown.
  void PresentCopy(const ScreenMemory& screen, int64_t nanos);

  // What the buttons do, once the captures' program is there.
  void SavePicture();
  void ToggleRecording();
  // Asks for a capture as the buttons do: the page's script loads the
  // captures' program if need be, then does it.
  static void AskFor(HostCommand command);

  // Starts a recording that begins with the next picture presented (a
  // whole run's, as --record makes it; the page loaded the captures'
  // program before the run).
  void StartRecordingAtNextPicture() { startPending_ = true; }
  // Ends the recording at clock time `nanos`, the picture shown last held
  // until then.
  void StopRecording(int64_t nanos);
  // A recording's encoder has fallen behind: a run on the virtual clock
  // waits for it before its next picture.
  bool Busy() const;

  // A line for the user about what the page keeps.
  static void Notice(const std::string& text);

 private:
  // The picture shown, into the captures' program's page.
  void HandOver(const ScreenMemory& screen);

  std::function<int64_t()> now_;
  bool virtualClock_ = false;
  double refreshHz_ = 70;
  bool recording_ = false;
  bool startPending_ = false;
  const ScreenMemory* shown_ = nullptr;
  std::unique_ptr<ScreenMemory> kept_;
  std::unique_ptr<Page> page_;
};

// The captures the buttons work on from now on (null: none).
void ServeCaptureButtons(CaptureLink* link);

}  // namespace orbilux
