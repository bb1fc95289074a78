// The window system's connection, where SDL shows it: on X11 a socket that
// can be waited on directly, so that waiting for an event does not fetch
// the events as SDL's own waits do, at their start and again at their end.
#pragma once

#include <SDL2/SDL.h>

namespace orbilux {

// The socket of the X11 display `window` is on; -1 on another system.
int DisplayConnectionOf(SDL_Window* window);

// Waits up to `millis` for the connection `socket` to have bytes to read,
// or a signal; false at once when there is no such socket (-1), so that the
// caller waits by other means.
bool WaitForDisplay(int socket, int millis);

}  // namespace orbilux
