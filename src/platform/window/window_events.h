// What the window's events do: keys go into the PC's buffer as DOS key
// texts; the close button ends the run; minimising stops the drawing; a new
// size, a restore or a lost picture asks for a redraw; Alt+Enter toggles
// desktop fullscreen.
#pragma once

#include <SDL2/SDL.h>

#include "platform/pc/key_buffer.h"
#include "platform/window/latency_meter.h"
#include "platform/window/presenter.h"

namespace orbilux {

class WindowEvents {
 public:
  WindowEvents(SDL_Window* window, Presenter& presenter, LatencyMeter& latency)
      : window_(window), presenter_(presenter), latency_(latency) {}

  // Handles the events that have come, without waiting.
  void TakeWaiting(KeyBuffer& keys);
  // Waits up to `millis` for an event and handles it.
  void WaitAndTake(int millis, KeyBuffer& keys);

  bool Closed() const { return closed_; }
  bool Minimised() const { return minimised_; }
  // True when the window must be drawn again though the screen is the same.
  bool RedrawPending() const { return redrawPending_; }
  void Redrawn() { redrawPending_ = false; }

 private:
  void Handle(const SDL_Event& event, KeyBuffer& keys);
  void HandleWindowEvent(uint8_t what);
  void Push(KeyText key, KeyBuffer& keys);
  void ToggleFullscreen();
  void Changed();

  SDL_Window* window_;
  Presenter& presenter_;
  LatencyMeter& latency_;
  bool redrawPending_ = false;
  bool minimised_ = false;
  bool closed_ = false;
  // The last key-down decided the key itself: the text event after it goes.
  bool dropText_ = false;
};

}  // namespace orbilux
