#include "platform/window/presenter.h"

#include <cstring>

#include "platform/window/sdl_failure.h"

namespace orbilux {
namespace {

bool SoftwareAskedFor() {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return driver != nullptr && std::strcmp(driver, "software") == 0;
}

}  // namespace

std::string Presenter::Open(SDL_Window* window, PictureShape shape) {
  window_ = window;
  shape_ = shape;
  SDL_Renderer* renderer = nullptr;
  if (!SoftwareAskedFor()) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer != nullptr && !TextureRenderer::DrawsOnGpu(renderer)) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
    onGpu_ = renderer != nullptr;
  }
  if (renderer == nullptr && !SurfacePresenter::CanDrawOn(SDL_GetWindowSurface(window))) {
    // An unusual surface: SDL's own software renderer copes with any.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return SdlFailure();
  }
  if (renderer != nullptr) {
    if (std::string failure = texture_.Open(renderer); !failure.empty()) return failure;
  }
  relayout_ = true;
  return Layout();
}

const char* Presenter::PathName() const {
  return texture_.IsOpen() ? texture_.Name() : "window surface";
}

std::string Presenter::Layout() {
  relayout_ = false;
  redrawAll_ = true;
  return texture_.IsOpen() ? texture_.Layout(shape_) : surface_.Layout(window_, shape_);
}

std::string Presenter::Show(std::span<const uint8_t, kPixelCount> picture) {
  if (relayout_) {
    if (std::string failure = Layout(); !failure.empty()) return failure;
  }
  if (redrawAll_) changes_.ForgetAll();
  if (!changes_.Update(picture)) return {};
  std::string failure = texture_.IsOpen() ? texture_.Show(picture, changes_)
                                          : surface_.Show(picture, changes_, redrawAll_);
  redrawAll_ = !failure.empty();
  return failure;
}

}  // namespace orbilux
