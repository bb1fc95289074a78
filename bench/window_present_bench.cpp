// What the window's presenter costs a frame of turning flight without a GPU:
// finding what changed, scaling it into the window surface and sending the
// rectangles (SDL's dummy video driver: the sending itself costs nothing
// here), at the default window and at a 1440x1080 fullscreen; and with
// square pixels, which scale nothing across.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_flight.h"
#include "hosts/window/presenter.h"
#include "picture/picture.h"

namespace orbilux {
namespace {

constexpr int kFrames = 140;

// Two seconds of the turning flight's screens, from its first turning frame.
const std::vector<std::unique_ptr<ScreenMemory>>& TurningScreens() {
  static const auto screens = [] {
    std::vector<std::unique_ptr<ScreenMemory>> taken;
    auto view = std::make_unique<StartView>();
    view->pc->Keys().Push(KeyText::Extended(scan::kRight));
    view->pc->Keys().Push(KeyText::Extended(scan::kUp));
    for (int frame = 0; frame < kFrames; ++frame) {
      RunFrame(*view->program, *view->pc);
      taken.push_back(std::make_unique<ScreenMemory>(view->pc->Screen()));
    }
    return taken;
  }();
  return screens;
}

void PresentTurningFlight(benchmark::State& state, bool squarePixels) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const auto& screens = TurningScreens();
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, static_cast<int>(state.range(0)),
                                        static_cast<int>(state.range(1)), SDL_WINDOW_HIDDEN);
  auto presenter = std::make_unique<Presenter>();
  if (window == nullptr || !presenter->Open(window, PictureShape{squarePixels, false})) {
    state.SkipWithError("no window surface");
    SDL_Quit();
    return;
  }
  size_t frame = 0;
  for (auto _ : state) {
    if (!presenter->Show(Picture(*screens[frame], false))) state.SkipWithError("Show failed");
    frame = (frame + 1) % screens.size();
  }
  presenter.reset();
  SDL_DestroyWindow(window);
  SDL_Quit();
}

void BM_PresentFourByThree(benchmark::State& state) { PresentTurningFlight(state, false); }
BENCHMARK(BM_PresentFourByThree)->Args({640, 480})->Args({1440, 1080});

void BM_PresentSquarePixels(benchmark::State& state) { PresentTurningFlight(state, true); }
BENCHMARK(BM_PresentSquarePixels)->Args({640, 350})->Args({1440, 1080});

}  // namespace
}  // namespace orbilux
