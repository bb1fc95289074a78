/*
 * Packs the icons of kWindowIcons into one array and replaces the window's _NET_WM_ICON property
 * with it. Because it replaces, it has to run after SDL_SetWindowIcon, which would otherwise
 * overwrite the list. Builds without SDL's X11 video get an empty function, so callers need no
 * condition.
 */
#include "hosts/window/x11_icons.h"

#include <SDL2/SDL_syswm.h>

#include <vector>

#include "hosts/window/window_icon_data.h"

namespace orbilux {

#if defined(SDL_VIDEO_DRIVER_X11)

void PutEverySizeOnX11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version from the struct to know its layout, so it must be filled in before the
  // call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  // Each icon is its width and height, then its pixels as ARGB, from the top
  // row; Xlib takes 32-bit items as longs.
  std::vector<unsigned long> items;
  for (size_t i = 0; i < kWindowIconCount; ++i) {
    const WindowIconImage& icon = kWindowIcons[i];
    items.push_back(static_cast<unsigned long>(icon.size));
    items.push_back(static_cast<unsigned long>(icon.size));
    const size_t pixels = static_cast<size_t>(icon.size) * static_cast<size_t>(icon.size);
    for (size_t p = 0; p < pixels; ++p) {
      const uint8_t* rgba = icon.rgba + p * 4;
      // Bytes 11 22 33 44 (hex, RGBA) become 0x44112233.
      items.push_back(static_cast<unsigned long>(rgba[3]) << 24 |
                      static_cast<unsigned long>(rgba[0]) << 16 |
                      static_cast<unsigned long>(rgba[1]) << 8 | rgba[2]);
    }
  }
  Display* display = info.info.x11.display;
  const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
  // The count is of items, not bytes: a 16-pixel icon adds 2 + 256 = 258.
  XChangeProperty(display, info.info.x11.window, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()),
                  static_cast<int>(items.size()));
  XFlush(display);
}

#else

void PutEverySizeOnX11Window(SDL_Window*) {}

#endif

}  // namespace orbilux
