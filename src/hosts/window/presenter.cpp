#include "hosts/window/presenter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hosts/window/sdl_failure.h"
#include "os/os.h"

namespace orbilux {
namespace {

bool SoftwareAskedFor() {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return driver != nullptr && std::strcmp(driver, "software") == 0;
}

// The presents timed, after one that may set things up: enough that a CPU
// clock that counts in steps of 10 or 16 ms (Windows, Wine) tells a few
// milliseconds each from a fraction of one.
constexpr int kTrialPresents = 12;

std::string Milliseconds(int64_t nanos) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", static_cast<double>(nanos) / 1e6);
  return text;
}

}  // namespace

Status Presenter::Open(SDL_Window* window, PictureShape shape) {
  window_ = window;
  shape_ = shape;
  onGpu_ = false;
  // Without a GPU to be seen, OpenGL is not even loaded: finding that it
  // draws in software would cost more than the whole start-up.
  const char* against = SoftwareAskedFor() ? "SDL_RENDER_DRIVER=software" : nullptr;
  if (against == nullptr) against = ReasonAgainstGpu(ReadGpuClues());
  if (against != nullptr) {
    reason_ = against;
  } else {
    onGpu_ = TryGpu();
  }
  if (!onGpu_ && !SurfacePresenter::CanDrawOn(SDL_GetWindowSurface(window))) {
    // An unusual surface: SDL's own software renderer copes with any.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return Failure(SdlFailure());
    if (Status opened = texture_.Open(renderer); !opened) return opened;
    reason_ += reason_.empty() ? "" : "; ";
    reason_ += "the window surface's pixels are of another kind";
  }
  relayout_ = true;
  return Layout();
}

bool Presenter::TryGpu() {
  SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer == nullptr) {
    reason_ = "no accelerated renderer: " + SdlFailure();
    return false;
  }
  if (!TextureRenderer::DrawsOnGpu(renderer)) {
    SDL_RendererInfo info{};
    reason_ = SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "the renderer";
    reason_ += " draws in software";
    SDL_DestroyRenderer(renderer);
    return false;
  }
  PresentTrial trial;
  const bool usable = texture_.Open(renderer) && texture_.Layout(shape_) && TimePresents(trial);
  const std::string name = texture_.Name();
  const std::string cost = Milliseconds(trial.CpuNanosEach()) + " of CPU time each";
  if (!usable) {
    reason_ = name + " failed: " + SdlFailure();
  } else if (DrewInSoftware(trial)) {
    reason_ = name + " drew in software: its presents took " + cost + ", over the budget of " +
              Milliseconds(kPresentBudgetNanos);
  } else {
    reason_ = "its presents took " + cost;
    return true;
  }
  texture_.Close();
  // The window surface made anew, for the window as the renderer left it.
  return false;
}

// Whole pictures, black, presented as a frame presents them, and timed
// after the first, which may set things up; false when one failed.
bool Presenter::TimePresents(PresentTrial& trial) {
  text_.fill(0);
  int64_t wallStart = 0;
  int64_t cpuStart = 0;
  for (int present = 0; present <= kTrialPresents; ++present) {
    if (present == 1) {
      wallStart = os::MonotonicNanos();
      cpuStart = os::ProcessCpuNanos();
    }
    changes_.ForgetAll();
    changes_.Update(text_);
    if (!texture_.Show(text_, changes_)) return false;
  }
  trial.presents = kTrialPresents;
  trial.wallNanos = os::MonotonicNanos() - wallStart;
  trial.cpuNanos = os::ProcessCpuNanos() - cpuStart;
  changes_.ForgetAll();
  return true;
}

const char* Presenter::PathName() const {
  return texture_.IsOpen() ? texture_.Name() : "window surface";
}

Status Presenter::Layout() {
  relayout_ = false;
  redrawAll_ = true;
  return texture_.IsOpen() ? texture_.Layout(shape_, look_, monitor_)
                           : surface_.Layout(window_, shape_, look_, monitor_);
}

void Presenter::NextLook() {
  if (look_ == Look::Sharp) {
    look_ = Look::Crt;
  } else if (monitor_ == firstMonitor_) {
    monitor_ = monitor_ == Monitor::Crisp ? Monitor::Soft : Monitor::Crisp;
  } else {
    look_ = Look::Sharp;
    monitor_ = firstMonitor_;
  }
  relayout_ = true;
}

bool Presenter::ShowsCrt() const {
  return texture_.IsOpen() ? texture_.ShowsCrt() : surface_.ShowsCrt();
}

Status Presenter::Show(const Picture& picture) {
  if (relayout_) {
    if (Status laid = Layout(); !laid) return laid;
  }
  if (redrawAll_) changes_.ForgetAll();
  const Page& pixels = picture.Pixels(text_);
  // A page of the PC's says which rows were written since it was last shown.
  const bool changed =
      picture.Graphics() ? changes_.UpdateShownPage(picture.Screen()) : changes_.Update(pixels);
  if (!changed) return {};
  Status shown = texture_.IsOpen() ? texture_.Show(pixels, changes_)
                                   : surface_.Show(pixels, changes_, redrawAll_);
  redrawAll_ = !shown;
  return shown;
}

}  // namespace orbilux
