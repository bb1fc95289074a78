// What the window's events do: keys go to the key sink as DOS key texts, F12
// and Shift+F12 as capture commands; the close button ends the run;
// minimising stops the drawing; a new size, a restore or a lost picture asks
// for a redraw; Alt+Enter and F11 toggle desktop fullscreen; the Pause key
// (and, when asked for, the loss of focus) pauses the PC's clock; a gamepad
// plugged in or unplugged goes to the gamepads.
#pragma once

#include <SDL2/SDL.h>

#include "host/pause_clock.h"
#include "hosts/window/capture_keys.h"
#include "hosts/window/display_connection.h"
#include "hosts/window/gamepad_input.h"
#include "hosts/window/latency_meter.h"
#include "hosts/window/presenter.h"
#include "session/host.h"

namespace orbilux {

class WindowEvents {
 public:
  WindowEvents(SDL_Window* window, Presenter& presenter, LatencyMeter& latency, PauseClock& pause,
               bool pauseUnfocused)
      : window_(window),
        presenter_(presenter),
        latency_(latency),
        pause_(pause),
        pauseUnfocused_(pauseUnfocused),
        display_(window) {}

  void SetSink(KeySink& sink) { sink_ = &sink; }
  void SetGamepads(GamepadInput& gamepads) { gamepads_ = &gamepads; }
  // Handles the events that have come, without waiting: the system's events
  // are fetched once, where any may have come (see FetchWanted).
  void TakeWaiting();
  // Waits up to `millis` for an event, then handles those that have come.
  void WaitAndTake(int millis);
  // True where a wait can end on an event or at a moment to the nanosecond:
  // on X11, on the display's connection, the events fetched once after it.
  bool WaitsPrecisely() const { return display_.Known(); }
  // Where WaitsPrecisely, waits up to `nanos` for an event, then handles
  // those that have come.
  void WaitAndTakeFor(int64_t nanos);

  bool Closed() const { return closed_; }
  bool Minimised() const { return minimised_; }
  // True when the window must be drawn again though the screen is the same.
  bool RedrawPending() const { return redrawPending_; }
  void Redrawn() { redrawPending_ = false; }

 private:
  void Handle(const SDL_Event& event);
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  void HandleText(const char* text);
  // The keys the window keeps for itself; true if the key was one.
  bool HostKeyDown(SDL_Scancode scancode, uint16_t mod, bool repeat);
  void HandleWindowEvent(uint8_t what);
  void FocusChanged(bool focused);
  void Push(KeyText key);
  void ToggleFullscreen();
  void Changed();
  // Whether the system's events are to be fetched: always, but where the
  // display's connection says that none came (or said so a moment ago),
  // the last fetch was less than a tenth of a second ago (what SDL looks at
  // on its own, such as a gamepad plugged in or a focus change it holds
  // back, is seen that often) and no gamepad, whose state a fetch reads,
  // is open.
  bool FetchWanted(bool displayHasBytes);
  void Fetch();

  SDL_Window* window_;
  Presenter& presenter_;
  LatencyMeter& latency_;
  PauseClock& pause_;
  bool pauseUnfocused_;
  DisplayConnection display_;
  int64_t lastFetch_ = INT64_MIN;  // MonotonicNanos of the last fetch
  int64_t lastLook_ = INT64_MIN;   // and of the last look at the connection
  KeySink* sink_ = nullptr;
  GamepadInput* gamepads_ = nullptr;
  bool redrawPending_ = false;
  bool minimised_ = false;
  bool closed_ = false;
  // The last key-down decided the key itself: the text event after it goes.
  bool dropText_ = false;
};

}  // namespace orbilux
