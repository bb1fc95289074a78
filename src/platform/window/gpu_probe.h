// Whether a GPU may draw the window, told cheaply: loading OpenGL only to
// find it runs in software (Mesa's llvmpipe) costs a few hundred
// milliseconds before the first picture on a machine without one.
#pragma once

#include <string_view>

namespace orbilux {

// What the machine shows of a GPU without loading any graphics library.
struct GpuClues {
  bool renderNode = false;        // a /dev/dri render or card node we may open
  bool softwareForced = false;    // LIBGL_ALWAYS_SOFTWARE
  bool rendererAskedFor = false;  // SDL_RENDER_DRIVER names a renderer (not "software")
  std::string_view display;       // DISPLAY, "" when unset
};

GpuClues ReadGpuClues();

// True when SDL's accelerated renderer is worth trying: one was asked for by
// name, or a GPU device is there, software OpenGL is not forced and the X
// display is local (a remote one draws GL over the network, if at all).
bool WorthTryingGpu(const GpuClues& clues);

}  // namespace orbilux
