/*
 * Decides in Open between an SDL renderer and the window surface, then sends each Layout and Show
 * down that path. Whether texture_ is open is the only record of the choice. Open has to succeed
 * before Show; from then on relayout_ and redrawAll_ carry requests over to the next Show.
 */
#include "platform/window/presenter.h"

#include <cstring>

#include "platform/window/gpu_probe.h"
#include "platform/window/sdl_failure.h"

namespace orbilux {
namespace {

bool SoftwareAskedFor() {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return driver != nullptr && std::strcmp(driver, "software") == 0;
}

}  // namespace

Status Presenter::Open(SDL_Window* window, PictureShape shape) {
  window_ = window;
  shape_ = shape;
  SDL_Renderer* renderer = nullptr;
  // Without a GPU to be seen, OpenGL is not even loaded: finding that it
  // draws in software would cost more than the whole start-up.
  if (!SoftwareAskedFor() && WorthTryingGpu(ReadGpuClues())) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer != nullptr && !TextureRenderer::DrawsOnGpu(renderer)) {
      // A window can have only one renderer, so this one must go before another can be made.
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
    onGpu_ = renderer != nullptr;
  }
  // Asked for only without a renderer, because SDL does not let a window use both.
  if (renderer == nullptr && !SurfacePresenter::CanDrawOn(SDL_GetWindowSurface(window))) {
    // An unusual surface: SDL's own software renderer copes with any.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return Failure(SdlFailure());
  }
  if (renderer != nullptr) {
    if (Status opened = texture_.Open(renderer); !opened) return opened;
  }
  relayout_ = true;
  return Layout();
}

const char* Presenter::PathName() const {
  return texture_.IsOpen() ? texture_.Name() : "window surface";
}

Status Presenter::Layout() {
  relayout_ = false;
  redrawAll_ = true;
  return texture_.IsOpen() ? texture_.Layout(shape_) : surface_.Layout(window_, shape_);
}

Status Presenter::Show(const Picture& picture) {
  if (relayout_) {
    if (Status laid = Layout(); !laid) return laid;
  }
  if (redrawAll_) changes_.ForgetAll();
  const Page& pixels = picture.Pixels(text_);
  if (!changes_.Update(pixels)) return {};
  Status shown = texture_.IsOpen() ? texture_.Show(pixels, changes_)
                                   : surface_.Show(pixels, changes_, redrawAll_);
  // After a failure the next Show forgets the tracker's state and repaints everything, not just
  // what changes later.
  redrawAll_ = !shown;
  return shown;
}

}  // namespace orbilux
