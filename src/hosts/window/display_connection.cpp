/*
 * Takes the X11 display and its socket from SDL once, at construction; the wait then polls the
 * socket and the event check reads Xlib's queue. Built without X11, both return true at once.
 */
#include "hosts/window/display_connection.h"

#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>

#include <ctime>
#endif

namespace orbilux {

DisplayConnection::DisplayConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version first and refuses the query if it is unset.
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    display_ = info.info.x11.display;
    socket_ = ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
}

bool DisplayConnection::Wait(int64_t nanos) const {
#if defined(SDL_VIDEO_DRIVER_X11)
  constexpr int64_t kNanosPerSecond = 1'000'000'000;
  pollfd connection{socket_, POLLIN, 0};
  // ppoll refuses a nanosecond part of a full second or more: 1,500,000,000 splits into 1 s and
  // 500,000,000 ns.
  const timespec wait{static_cast<time_t>(nanos / kNanosPerSecond),
                      static_cast<long>(nanos % kNanosPerSecond)};
  // A timeout gives 0 and a signal -1, so both return false.
  return ppoll(&connection, 1, &wait, nullptr) > 0 && (connection.revents & POLLIN) != 0;
#else
  (void)nanos;
  return true;
#endif
}

bool DisplayConnection::EventsMayHaveCome() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (display_ == nullptr) return true;
  // One read of the connection, without waiting, into the queue; the
  // events XCB read with a reply are in it too.
  return XEventsQueued(static_cast<Display*>(display_), QueuedAfterReading) > 0;
#else
  return true;
#endif
}

}  // namespace orbilux
