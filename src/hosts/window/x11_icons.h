// Every size of the program's icon on an X11 window: SDL 2 puts one picture
// in _NET_WM_ICON, which a desktop shrinks for a title bar; the property
// holds a list, and the desktop takes the size it wants from it.
#pragma once

#include <SDL2/SDL_video.h>

namespace orbilux {

// Puts kWindowIcons (window_icon_data.h) in the window's _NET_WM_ICON, where
// the window is an X11 window of a build with SDL's X11 video; elsewhere
// (Wayland, which takes the desktop entry's icon) it does nothing.
void PutEverySizeOnX11Window(SDL_Window* window);

}  // namespace orbilux
