// The window system's connection, where SDL shows it: on X11 a socket that
// can be waited on directly, so that waiting for an event does not fetch
// the events as SDL's own waits do, at their start and again at their end.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace orbilux {

// The socket of the X11 display `window` is on; -1 on another system.
int DisplayConnectionOf(SDL_Window* window);

// Waits up to `nanos` for the connection `socket` (not -1) to have bytes
// to read, or a signal, to the nanosecond.
void WaitForDisplay(int socket, int64_t nanos);

}  // namespace orbilux
