// The window system's connection, where SDL shows it: on X11 a socket that
// can be waited on directly, so that waiting for an event does not fetch
// the events as SDL's own waits do, at their start and again at their end,
// and Xlib's queue, which tells whether an event has come without SDL's
// fetch, which asks every source of events each time.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace orbilux {

class DisplayConnection {
 public:
  // The connection of the display `window` is on; none on another system.
  explicit DisplayConnection(SDL_Window* window);

  // True on X11, where the connection can be waited on and asked.
  bool Known() const { return socket_ >= 0; }
  // Where Known, waits up to `nanos` for the connection to have bytes to
  // read, or a signal, to the nanosecond; true if bytes came.
  bool Wait(int64_t nanos) const;
  // True unless it is Known that no event has come that SDL has not
  // fetched: none in Xlib's queue, none on the connection (read without
  // waiting).
  bool EventsMayHaveCome() const;

 private:
  int socket_ = -1;
  void* display_ = nullptr;  // the X11 Display
};

}  // namespace orbilux
