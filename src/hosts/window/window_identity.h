// What the window tells the desktop: the id of the program's desktop entry,
// as the X11 window class and the Wayland app id, by which the desktop finds
// the entry's name and icon for the window; and the program's own icon on the
// window, for desktops that take it from there.
#pragma once

#include <SDL2/SDL_video.h>

#include "common/error.h"

namespace orbilux {

// The desktop entry's id (org.orbilux.Orbilux.desktop), which is also its
// StartupWMClass.
inline constexpr const char* kDesktopEntryId = "org.orbilux.Orbilux";

// Names the window class and the Wayland app id, and on Windows has the
// window class take the program's icon from its resources; call before SDL's
// video starts. A class the user set for SDL (SDL_VIDEO_X11_WMCLASS,
// SDL_VIDEO_WAYLAND_WMCLASS) stands.
void SetDesktopIdentity();

// Puts the program's icon (window_icon_data.h) on `window`, where the
// program's file does not carry one.
Status SetWindowIcon(SDL_Window* window);

}  // namespace orbilux
