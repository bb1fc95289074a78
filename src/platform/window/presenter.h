// Puts the 640x350 picture on the window: sharp (nearest-neighbour to a
// whole multiple, then linear), with black bars, and only as much work as
// the picture changed. Picks the way: a GPU behind SDL's renderer scales
// the picture (TextureRenderer); without one the CPU scales it into the
// window surface (SurfacePresenter); a surface of an unusual kind falls back
// to SDL's software renderer.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/pc/screen.h"
#include "platform/window/change_tracker.h"
#include "platform/window/picture_geometry.h"
#include "platform/window/surface_presenter.h"
#include "platform/window/texture_renderer.h"

namespace orbilux {

class Presenter {
 public:
  // Sets up on `window`; empty on success, else the reason.
  [[nodiscard]] std::string Open(SDL_Window* window, PictureShape shape);
  // Shows `picture`; empty on success, else the reason.
  [[nodiscard]] std::string Show(std::span<const uint8_t, kPixelCount> picture);
  // The window's size changed or what it showed was lost: lay out anew and
  // redraw everything at the next Show.
  void WindowChanged() { relayout_ = true; }
  // True when a GPU scales the picture, so a large window costs the CPU
  // nothing more.
  bool OnGpu() const { return onGpu_; }
  // "window surface" or the name of SDL's renderer.
  const char* PathName() const;

 private:
  std::string Layout();

  SDL_Window* window_ = nullptr;
  PictureShape shape_;
  ChangeTracker changes_;
  bool relayout_ = true;
  bool redrawAll_ = true;
  bool onGpu_ = false;
  TextureRenderer texture_;  // open when SDL's renderer draws
  SurfacePresenter surface_;
};

}  // namespace orbilux
