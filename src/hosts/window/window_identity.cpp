#include "hosts/window/window_identity.h"

#include <SDL2/SDL.h>

#include "hosts/window/sdl_failure.h"
#include "hosts/window/window_icon_data.h"
#include "hosts/window/x11_icons.h"
#include "os/os.h"

namespace orbilux {

void SetDesktopIdentity() {
  // SDL 2 reads both when its video starts, from the environment: it has no
  // hints for them.
  os::SetEnvironmentDefault("SDL_VIDEO_X11_WMCLASS", kDesktopEntryId);
  os::SetEnvironmentDefault("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopEntryId);
  // Where the program's file has its icon, SDL's window class takes it from
  // there, large and small, so that a title bar shows the icon drawn for its
  // size rather than a larger one shrunk.
  if (os::kIconInProgramFile) {
    SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON, "1");
    SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON_SMALL, "1");
  }
}

Status SetWindowIcon(SDL_Window* window) {
  if (os::kIconInProgramFile) return {};
  // SDL takes one picture, the largest; an X11 window then gets them all.
  // SDL copies the pixels; the surface only lends them.
  const WindowIconImage& largest = kWindowIcons[kWindowIconCount - 1];
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(largest.rgba),
                                                         largest.size, largest.size, 32,
                                                         largest.size * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return Failure("the window's icon: " + SdlFailure());
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
  PutEverySizeOnX11Window(window);
  return {};
}

}  // namespace orbilux
