#include "platform/web/canvas_picture.h"

#include <gtest/gtest.h>

#include <memory>

namespace orbilux {
namespace {

struct Picture {
  std::unique_ptr<ScreenMemory> screen = std::make_unique<ScreenMemory>();
  std::unique_ptr<CanvasPicture> canvas = std::make_unique<CanvasPicture>();

  Picture() { screen->mode = ScreenMode::Graphics; }
  void Set(int x, int y, uint8_t colour) {
    screen->pages[static_cast<size_t>(screen->visiblePage)]
                 [static_cast<size_t>(y * kPixelWidth + x)] = colour;
  }
  // R, G, B, A of the canvas at (x, y).
  std::array<uint8_t, 4> At(int x, int y) const {
    const uint8_t* p = canvas->Rgba() + 4 * (y * kPixelWidth + x);
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST(CanvasPicture, TheFirstUpdateIsTheWholePicture) {
  Picture picture;
  EXPECT_EQ(picture.canvas->Update(*picture.screen), (PixelRect{0, 0, kPixelWidth, kPixelHeight}));
  EXPECT_TRUE(picture.canvas->Update(*picture.screen).Empty());
}

// The rectangle is the smallest one around every change, wherever the
// changes are: one pixel, a corner of the picture, far-apart pixels.
TEST(CanvasPicture, GivesTheSmallestRectangleAroundTheChanges) {
  const struct {
    const char* name;
    std::vector<std::array<int, 2>> pixels;
    PixelRect expected;
  } cases[] = {
      {"one pixel", {{5, 7}}, {5, 7, 1, 1}},
      {"the last pixel", {{639, 349}}, {639, 349, 1, 1}},
      {"the first pixel", {{0, 0}}, {0, 0, 1, 1}},
      {"two corners", {{639, 0}, {0, 349}}, {0, 0, 640, 350}},
      {"a row's ends of different rows", {{600, 10}, {3, 20}, {300, 15}}, {3, 10, 598, 11}},
      {"inside one group of eight", {{9, 4}, {14, 4}}, {9, 4, 6, 1}},
      {"far apart in one row", {{17, 30}, {630, 30}}, {17, 30, 614, 1}},
  };
  for (const auto& c : cases) {
    Picture picture;
    picture.canvas->Update(*picture.screen);
    for (const auto& [x, y] : c.pixels) picture.Set(x, y, 12);
    EXPECT_EQ(picture.canvas->Update(*picture.screen), c.expected) << c.name;
    for (const auto& [x, y] : c.pixels) {
      EXPECT_EQ(picture.At(x, y), (std::array<uint8_t, 4>{0xFF, 0x55, 0x55, 0xFF})) << c.name;
    }
  }
}

// A change back is a change too, and a page flip shows the other page.
TEST(CanvasPicture, FollowsThePageShown) {
  Picture picture;
  picture.Set(100, 200, 9);
  picture.canvas->Update(*picture.screen);
  EXPECT_EQ(picture.At(100, 200), (std::array<uint8_t, 4>{0x55, 0x55, 0xFF, 0xFF}));
  picture.screen->visiblePage = 1;
  EXPECT_EQ(picture.canvas->Update(*picture.screen), (PixelRect{100, 200, 1, 1}));
  EXPECT_EQ(picture.At(100, 200), (std::array<uint8_t, 4>{0, 0, 0, 0xFF}));
}

// Text mode shows the text screen's glyphs.
TEST(CanvasPicture, DrawsTheTextScreen) {
  Picture picture;
  picture.canvas->Update(*picture.screen);
  picture.screen->mode = ScreenMode::Text;
  picture.screen->Cell(2, 3) = {'#', 0x0E};
  const PixelRect changed = picture.canvas->Update(*picture.screen);
  EXPECT_GE(changed.x, 16);
  EXPECT_LE(changed.x + changed.width, 24);
  EXPECT_GE(changed.y, 14);
  EXPECT_LE(changed.y + changed.height, 28);
  EXPECT_FALSE(changed.Empty());
}

// The cursor: the two lines of its cell near the foot, in the cell's colour,
// and gone again when off; none outside the screen.
TEST(CanvasPicture, DrawsTheCursorWhenOn) {
  Picture picture;
  picture.screen->mode = ScreenMode::Text;
  picture.screen->Cell(24, 3).attribute = 0x0E;
  picture.screen->cursorRow = 24;
  picture.screen->cursorColumn = 3;
  picture.canvas->Update(*picture.screen);
  const PixelRect on = picture.canvas->Update(*picture.screen, true);
  EXPECT_EQ(on, (PixelRect{16, 23 * 14 + 11, 8, 2}));
  EXPECT_EQ(picture.At(16, 23 * 14 + 12), (std::array<uint8_t, 4>{0xFF, 0xFF, 0x55, 0xFF}));
  EXPECT_EQ(picture.canvas->Update(*picture.screen, false), on);
  EXPECT_EQ(picture.At(16, 23 * 14 + 12), (std::array<uint8_t, 4>{0, 0, 0, 0xFF}));

  picture.screen->cursorRow = 26;  // no cell: the PC keeps it on the screen, the picture too
  EXPECT_TRUE(picture.canvas->Update(*picture.screen, true).Empty());
}

}  // namespace
}  // namespace orbilux
