#include "hosts/window/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "status_text.h"

namespace orbilux {
namespace {

// `page` shown on the graphics screen `screen` keeps from picture to
// picture, its rows written as the PC writes them: each one that changes
// stamped.
Status ShowPage(Presenter& presenter, ScreenMemory& screen, const Page& page) {
  screen.mode = ScreenMode::Graphics;
  Page& shown = screen.pages[0];
  for (int row = 0; row < kPixelHeight; ++row) {
    const auto from = static_cast<ptrdiff_t>(row) * kPixelWidth;
    if (std::equal(page.begin() + from, page.begin() + from + kPixelWidth, shown.begin() + from)) {
      continue;
    }
    std::copy(page.begin() + from, page.begin() + from + kPixelWidth, shown.begin() + from);
    screen.MarkWritten(0, row, row);
  }
  return presenter.Show(Picture(screen, false));
}

// SDL's dummy video driver gives windows a surface in plain memory.
class SurfacePathTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  struct Shown {
    SDL_Window* window = nullptr;
    std::unique_ptr<Presenter> presenter = std::make_unique<Presenter>();
    std::unique_ptr<ScreenMemory> screen = std::make_unique<ScreenMemory>();
  };

  Shown Open(Size size, PictureShape shape) {
    Shown shown;
    shown.window =
        SDL_CreateWindow("presenter test", 0, 0, size.width, size.height, SDL_WINDOW_HIDDEN);
    EXPECT_NE(shown.window, nullptr) << SDL_GetError();
    if (shown.window == nullptr) return shown;
    windows_.push_back(shown.window);
    EXPECT_EQ(Reason(shown.presenter->Open(shown.window, shape)), "");
    EXPECT_STREQ(shown.presenter->PathName(), "window surface");
    return shown;
  }

  void TearDown() override {
    for (SDL_Window* window : windows_) SDL_DestroyWindow(window);
  }

  static uint32_t PixelAt(SDL_Window* window, int x, int y) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    uint32_t pixel = 0;
    std::memcpy(&pixel,
                static_cast<const uint8_t*>(surface->pixels) +
                    static_cast<ptrdiff_t>(y) * surface->pitch + x * 4,
                sizeof pixel);
    return pixel;
  }
  static void SetPixel(SDL_Window* window, int x, int y, uint32_t pixel) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    std::memcpy(
        static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch + x * 4,
        &pixel, sizeof pixel);
  }

  // Empty when both windows show the same; else where they first differ.
  static std::string Difference(SDL_Window* a, SDL_Window* b) {
    const SDL_Surface* sa = SDL_GetWindowSurface(a);
    const SDL_Surface* sb = SDL_GetWindowSurface(b);
    if (sa->w != sb->w || sa->h != sb->h) return "sizes differ";
    for (int y = 0; y < sa->h; ++y) {
      for (int x = 0; x < sa->w; ++x) {
        if (PixelAt(a, x, y) != PixelAt(b, x, y)) {
          return "first at " + std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
    return "";
  }

  std::vector<SDL_Window*> windows_;
};

void DrawLine(Page& picture, int x0, int y0, int x1, int y1, uint8_t colour) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
    const int y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
    picture[static_cast<size_t>(y * kPixelWidth + x)] = colour;
  }
}

// A series of pictures like the demo's: thin lines that move, with the
// edges of the picture, a picture that repeats and a whole change among them.
std::vector<std::unique_ptr<Page>> Pictures() {
  std::vector<std::unique_ptr<Page>> pictures;
  std::mt19937 random(7);
  const auto next = [&](int limit) {
    return static_cast<int>(random() % static_cast<uint32_t>(limit));
  };
  auto picture = std::make_unique<Page>();
  for (int step = 0; step < 12; ++step) {
    auto now = std::make_unique<Page>();
    for (int line = 0; line < 20; ++line) {
      DrawLine(*now, next(kPixelWidth), next(kPixelHeight), next(kPixelWidth), next(kPixelHeight),
               static_cast<uint8_t>(1 + next(15)));
    }
    pictures.push_back(std::move(now));
  }
  auto edges = std::make_unique<Page>(*pictures.back());
  DrawLine(*edges, 0, 0, kPixelWidth - 1, 0, 15);
  DrawLine(*edges, 0, kPixelHeight - 1, kPixelWidth - 1, kPixelHeight - 1, 12);
  DrawLine(*edges, 0, 0, 0, kPixelHeight - 1, 10);
  DrawLine(*edges, kPixelWidth - 1, 0, kPixelWidth - 1, kPixelHeight - 1, 9);
  pictures.push_back(std::move(edges));
  pictures.push_back(std::make_unique<Page>(*pictures.back()));
  auto single = std::make_unique<Page>(*pictures.back());
  (*single)[static_cast<size_t>(175 * kPixelWidth + 320)] = 14;
  pictures.push_back(std::move(single));
  auto full = std::make_unique<Page>();
  full->fill(1);
  pictures.push_back(std::move(full));
  pictures.push_back(std::make_unique<Page>());
  return pictures;
}

// A window the picture is shown in, named for the failure message.
struct WindowCase {
  const char* name;
  Size size;
  PictureShape shape;
};

TEST_F(SurfacePathTest, RedrawingWhatChangedShowsTheSameAsRedrawingAll) {
  const WindowCase cases[] = {
      {"640x480: exact across, linear down", {640, 480}, {}},
      {"non-integer on both axes", {1000, 700}, {}},
      {"wide window with bars", {1500, 800}, {}},
      {"square pixels at 2x", {1280, 700}, {true, false}},
      {"square pixels, odd size", {777, 555}, {true, false}},
      {"smaller than the picture", {500, 300}, {}},
      {"so small some pixels are not shown", {300, 200}, {}},
      {"integer scaling 2x3", {1920, 1080}, {false, true}},
  };
  const auto pictures = Pictures();
  for (const WindowCase& c : cases) {
    Shown changing = Open(c.size, c.shape);
    Shown whole = Open(c.size, c.shape);
    ASSERT_NE(changing.window, nullptr);
    ASSERT_NE(whole.window, nullptr);
    for (size_t step = 0; step < pictures.size(); ++step) {
      ASSERT_EQ(Reason(ShowPage(*changing.presenter, *changing.screen, *pictures[step])), "");
      whole.presenter->WindowChanged();
      ASSERT_EQ(Reason(ShowPage(*whole.presenter, *whole.screen, *pictures[step])), "");
      ASSERT_EQ(Difference(changing.window, whole.window), "") << c.name << ", picture " << step;
    }
  }
}

// Each window pixel is the linear blend of its samples, across then down,
// of the picture enlarged to the whole multiple; the bars are black.
TEST_F(SurfacePathTest, ShowsThePictureSampledAsAGraphicsCardWould) {
  const WindowCase cases[] = {
      {"640x480", {640, 480}, {}},
      {"non-integer with bars", {1100, 700}, {}},
      {"smaller, square pixels", {500, 300}, {true, false}},
  };
  auto picture = std::make_unique<Page>();
  std::mt19937 random(11);
  for (uint8_t& pixel : *picture) pixel = static_cast<uint8_t>(random() % 16);
  for (const WindowCase& c : cases) {
    Shown shown = Open(c.size, c.shape);
    ASSERT_NE(shown.window, nullptr);
    ASSERT_EQ(Reason(ShowPage(*shown.presenter, *shown.screen, *picture)), "");
    const PictureLayout layout = FitPictureToWindow(c.size, c.shape);
    std::vector<AxisSample> columns(static_cast<size_t>(layout.place.width));
    std::vector<AxisSample> rows(static_cast<size_t>(layout.place.height));
    BuildAxisSamples(kPixelWidth, layout.multipleX, columns);
    BuildAxisSamples(kPixelHeight, layout.multipleY, rows);
    const SDL_PixelFormat* format = SDL_GetWindowSurface(shown.window)->format;
    int wrong = 0;
    for (int y = 0; y < c.size.height; ++y) {
      for (int x = 0; x < c.size.width; ++x) {
        uint8_t got[3];
        SDL_GetRGB(PixelAt(shown.window, x, y), format, &got[0], &got[1], &got[2]);
        double expected[3] = {0, 0, 0};
        const int px = x - layout.place.x;
        const int py = y - layout.place.y;
        if (px >= 0 && py >= 0 && px < layout.place.width && py < layout.place.height) {
          const AxisSample& across = columns[static_cast<size_t>(px)];
          const AxisSample& down = rows[static_cast<size_t>(py)];
          const double wx = across.weight / 256.0;
          const double wy = down.weight / 256.0;
          const auto colour = [&](int column, int row) {
            return kPalette[(*picture)[static_cast<size_t>(row * kPixelWidth + column)]];
          };
          const auto channel = [](Rgb rgb, int k) {
            return k == 0 ? rgb.r : k == 1 ? rgb.g : rgb.b;
          };
          for (int k = 0; k < 3; ++k) {
            const auto rowValue = [&](int row) {
              return (1 - wx) * channel(colour(across.first, row), k) +
                     wx * channel(colour(across.second, row), k);
            };
            expected[k] = (1 - wy) * rowValue(down.first) + wy * rowValue(down.second);
          }
        }
        for (int k = 0; k < 3; ++k) {
          // Two blends, each rounding down by less than one.
          if (std::abs(got[k] - expected[k]) > 2.0 && ++wrong <= 3) {
            ADD_FAILURE() << c.name << ": pixel " << x << "," << y << " channel " << k << " is "
                          << int{got[k]} << ", not " << expected[k];
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

// In text mode the presenter draws the text screen, with the cursor while
// the picture says it is on.
TEST_F(SurfacePathTest, ShowsTheTextScreenWithItsCursorWhileOn) {
  Shown shown = Open(Size{640, 350}, {true, false});
  ASSERT_NE(shown.window, nullptr);
  auto screen = std::make_unique<ScreenMemory>();
  screen->Cell(1, 1) = TextCell{' ', 0x1E};  // yellow on blue
  const SDL_PixelFormat* format = SDL_GetWindowSurface(shown.window)->format;
  const auto rgbAt = [&](int x, int y) {
    Rgb got{};
    SDL_GetRGB(PixelAt(shown.window, x, y), format, &got.r, &got.g, &got.b);
    return std::array<uint8_t, 3>{got.r, got.g, got.b};
  };
  constexpr std::array<uint8_t, 3> kYellow{0xFF, 0xFF, 0x55};
  constexpr std::array<uint8_t, 3> kBlue{0x00, 0x00, 0xAA};
  for (const bool on : {true, false, true}) {
    ASSERT_EQ(Reason(shown.presenter->Show(Picture(*screen, on))), "");
    EXPECT_EQ(rgbAt(3, 11), on ? kYellow : kBlue) << on;
    EXPECT_EQ(rgbAt(3, 12), on ? kYellow : kBlue) << on;
    EXPECT_EQ(rgbAt(3, 10), kBlue) << on;
  }
}

TEST_F(SurfacePathTest, RedrawsOnlyAroundAChangedPixel) {
  Shown shown = Open(Size{640, 480}, {});
  ASSERT_NE(shown.window, nullptr);
  auto picture = std::make_unique<Page>();
  ASSERT_EQ(Reason(ShowPage(*shown.presenter, *shown.screen, *picture)), "");
  // Marks in the same window rows, a few columns away from the change.
  const uint32_t mark = 0x00123456u;
  SetPixel(shown.window, 310, 240, mark);
  SetPixel(shown.window, 330, 240, mark);
  (*picture)[static_cast<size_t>(175 * kPixelWidth + 320)] = 15;
  ASSERT_EQ(Reason(ShowPage(*shown.presenter, *shown.screen, *picture)), "");
  EXPECT_NE(PixelAt(shown.window, 320, 240), 0u);
  EXPECT_EQ(PixelAt(shown.window, 310, 240), mark);
  EXPECT_EQ(PixelAt(shown.window, 330, 240), mark);
}

}  // namespace
}  // namespace orbilux
