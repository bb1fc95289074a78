// The floor under the window's cost: a plain SDL program that puts the very
// rectangles the window sends for a flight of turning craft through the
// window surface at 70 a second, filled with a colour rather than drawn, one
// event pump a frame, and sleeps in between. What is left is the window
// system's share and the wake-ups; bench/window_cpu.sh runs it beside the
// program.
//   window_floor [--fullscreen] [WIDTH HEIGHT]     (default 640 480)
// Ends on the window's close, SIGTERM or SIGINT.
#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "bench_flight.h"
#include "hosts/window/surface_presenter.h"
#include "picture/change_tracker.h"

namespace orbilux {
namespace {

// 20 s of flight, then again from its start.
constexpr int kFrames = 1400;
constexpr int64_t kNanosPerSecond = 1'000'000'000;
constexpr int64_t kPeriodNanos = kNanosPerSecond / 70;

volatile std::sig_atomic_t gStop = 0;
void OnStop(int) { gStop = 1; }

int64_t Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * kNanosPerSecond + now.tv_nsec;
}

// The rectangles of each frame of the turning flight, as the window's
// presenter sends them to a window of this one's size.
std::vector<std::vector<SDL_Rect>> RecordRectangles(SDL_Window* window) {
  auto view = std::make_unique<StartView>();
  // As the key script 0 x, 1 right, 2 up: a turn to the right and up.
  view->pc->Keys().Push(KeyText::Extended(scan::kRight));
  view->pc->Keys().Push(KeyText::Extended(scan::kUp));
  auto changes = std::make_unique<ChangeTracker>();
  auto presenter = std::make_unique<SurfacePresenter>();
  std::vector<std::vector<SDL_Rect>> frames;
  if (!presenter->Layout(window, PictureShape{})) return frames;
  changes->Update(view->pc->Screen().ShownPage());
  (void)presenter->Show(view->pc->Screen().ShownPage(), *changes, true);
  for (int frame = 0; frame < kFrames; ++frame) {
    RunFrame(*view->program, *view->pc);
    const Page& page = view->pc->Screen().ShownPage();
    std::vector<SDL_Rect>& sent = frames.emplace_back();
    if (!changes->Update(page)) continue;
    (void)presenter->Show(page, *changes, false);
    const std::span<const SDL_Rect> rectangles = presenter->SentRectangles();
    sent.assign(rectangles.begin(), rectangles.end());
  }
  return frames;
}

int Run(int argc, char** argv) {
  bool fullscreen = false;
  int width = 640;
  int height = 480;
  int at = 1;
  if (at < argc && std::strcmp(argv[at], "--fullscreen") == 0) {
    fullscreen = true;
    ++at;
  }
  if (at + 1 < argc) {
    width = std::atoi(argv[at]);
    height = std::atoi(argv[at + 1]);
  }
  std::signal(SIGTERM, OnStop);
  std::signal(SIGINT, OnStop);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
    return 1;
  }
  const auto centred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  SDL_Window* window =
      SDL_CreateWindow("window floor", centred, centred, width, height,
                       fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE);
  if (window == nullptr) {
    std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_PumpEvents();
  const std::vector<std::vector<SDL_Rect>> frames = RecordRectangles(window);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (frames.empty() || surface == nullptr) {
    std::fprintf(stderr, "window_floor: no window surface: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, nullptr, 0);
  SDL_UpdateWindowSurface(window);
  bool closed = false;
  int64_t deadline = Now();
  for (size_t frame = 0; !closed && gStop == 0; frame = (frame + 1) % frames.size()) {
    const std::vector<SDL_Rect>& rectangles = frames[frame];
    const auto colour = static_cast<Uint32>(frame & 1 ? 0x5555FFu : 0xFFFFFFu);
    for (const SDL_Rect& rectangle : rectangles) SDL_FillRect(surface, &rectangle, colour);
    if (!rectangles.empty()) {
      SDL_UpdateWindowSurfaceRects(window, rectangles.data(), static_cast<int>(rectangles.size()));
    }
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      closed = closed || event.type == SDL_QUIT;
    }
    deadline += kPeriodNanos;
    const timespec until{static_cast<time_t>(deadline / kNanosPerSecond),
                         static_cast<long>(deadline % kNanosPerSecond)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace
}  // namespace orbilux

int main(int argc, char** argv) { return orbilux::Run(argc, argv); }
