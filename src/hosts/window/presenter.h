// Puts the 640x350 picture on the window: sharp (nearest-neighbour to a
// whole multiple, then linear), with black bars, and only as much work as
// the picture changed. Picks the way: a GPU behind SDL's renderer scales
// the picture (TextureRenderer); without one the CPU scales it into the
// window surface (SurfacePresenter); a surface of an unusual kind falls back
// to SDL's software renderer. Whether a renderer has a GPU behind it is
// measured, not taken from its name: one that needs more than a budget for
// each of its first presents draws in software, as Direct3D does under Wine
// or on Windows' basic display driver, and the window surface is used
// instead.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "common/error.h"
#include "hosts/window/gpu_probe.h"
#include "hosts/window/surface_presenter.h"
#include "hosts/window/texture_renderer.h"
#include "pc/screen.h"
#include "picture/change_tracker.h"
#include "picture/look.h"
#include "picture/picture.h"
#include "picture/picture_fit.h"

namespace orbilux {

class Presenter {
 public:
  // Sets up on `window`.
  Status Open(SDL_Window* window, PictureShape shape);
  // Shows `picture`: in text mode the text screen with its cursor when on.
  Status Show(const Picture& picture);
  // The window's size changed or what it showed was lost: lay out anew and
  // redraw everything at the next Show.
  void WindowChanged() { relayout_ = true; }
  // Shows the picture sharp or with the CRT look from the next Show on.
  void SetLook(Look look, Monitor monitor) {
    look_ = look;
    monitor_ = monitor;
    firstMonitor_ = monitor;
    relayout_ = true;
  }
  // Shift+F11: sharp, the CRT look on the monitor asked for, on the other
  // one, and sharp again.
  void NextLook();
  Look AskedLook() const { return look_; }
  Monitor AskedMonitor() const { return monitor_; }
  // True when the CRT look was asked for and the window is large enough to
  // show it (as of the last Show).
  bool ShowsCrt() const;
  // True when a GPU scales the picture, so a large window costs the CPU
  // nothing more.
  bool OnGpu() const { return onGpu_; }
  // "window surface" or the name of SDL's renderer.
  const char* PathName() const;
  // Why that path was taken, in a few words.
  const std::string& PathReason() const { return reason_; }

 private:
  Status Layout();
  // Tries SDL's accelerated renderer; true when it is kept.
  bool TryGpu();
  bool TimePresents(PresentTrial& trial);

  SDL_Window* window_ = nullptr;
  PictureShape shape_;
  Look look_ = Look::Sharp;
  Monitor monitor_ = Monitor::Crisp;
  Monitor firstMonitor_ = Monitor::Crisp;  // the monitor SetLook gave
  ChangeTracker changes_;
  Page text_{};  // the text screen, drawn
  bool relayout_ = true;
  bool redrawAll_ = true;
  bool onGpu_ = false;
  std::string reason_;
  TextureRenderer texture_;  // open when SDL's renderer draws
  SurfacePresenter surface_;
};

}  // namespace orbilux
