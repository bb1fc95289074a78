// SDL's video and game controllers, set up for a run and shut down at its
// end, and whether the video shows a window anyone can see.
#pragma once

#include "common/error.h"

namespace orbilux {

class SdlSession {
 public:
  SdlSession() = default;
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  ~SdlSession();

  // Starts SDL's video. SDL's reason when it cannot is a Usage error: a
  // window without a display to open it on, like a run with neither.
  Status Start();
  // Starts SDL's game controllers beside the video; false when there are
  // none to be had, and the window goes on without.
  bool StartGamepads();
  // Shuts SDL down (also done when the session goes).
  void Stop();
  // True when the started video driver draws on a display: SDL falls back to
  // drivers that draw nowhere when there is none, and they count only when
  // asked for by name (SDL_VIDEODRIVER).
  bool ShowsAWindow() const;

 private:
  bool started_ = false;
};

}  // namespace orbilux
