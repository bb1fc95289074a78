/*
 * Finds the X11 socket behind an SDL window and waits on it with poll.
 */
#include "platform/window/display_connection.h"

#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>
#endif

namespace orbilux {

int DisplayConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version before it fills `info`, so it must be set before the call below.
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    return ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return -1;
}

bool WaitForDisplay(int socket, int millis) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (socket < 0) return false;
  pollfd connection{socket, POLLIN, 0};
  (void)poll(&connection, 1, millis);
  // Also true after a timeout: the caller still has to look for events.
  return true;
#else
  (void)socket;
  (void)millis;
  return false;
#endif
}

}  // namespace orbilux
