#include "hosts/window/display_connection.h"

#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>

#include <ctime>
#endif

namespace orbilux {

int DisplayConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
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

void WaitForDisplay(int socket, int64_t nanos) {
#if defined(SDL_VIDEO_DRIVER_X11)
  constexpr int64_t kNanosPerSecond = 1'000'000'000;
  pollfd connection{socket, POLLIN, 0};
  const timespec wait{static_cast<time_t>(nanos / kNanosPerSecond),
                      static_cast<long>(nanos % kNanosPerSecond)};
  (void)ppoll(&connection, 1, &wait, nullptr);
#else
  (void)socket;
  (void)nanos;
#endif
}

}  // namespace orbilux
