#include "hosts/web/canvas_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace orbilux {
namespace {

struct Canvas {
  std::unique_ptr<ScreenMemory> screen = std::make_unique<ScreenMemory>();
  std::unique_ptr<CanvasPicture> canvas = std::make_unique<CanvasPicture>();

  Canvas() { screen->mode = ScreenMode::Graphics; }
  // Writes a pixel of the page shown as the PC does: its row stamped.
  void Set(int x, int y, uint8_t colour) {
    screen->pages[static_cast<size_t>(screen->visiblePage)]
                 [static_cast<size_t>(y * kPixelWidth + x)] = colour;
    screen->MarkWritten(screen->visiblePage, y, y);
  }
  PixelRect Update(bool cursorOn = false) { return canvas->Update(Picture(*screen, cursorOn)); }
  // R, G, B, A of the canvas at (x, y).
  std::array<uint8_t, 4> At(int x, int y) const {
    const uint8_t* p = canvas->Rgba() + 4 * (y * kPixelWidth + x);
    return {p[0], p[1], p[2], p[3]};
  }
};

constexpr std::array<uint8_t, 4> kBlack{0, 0, 0, 0xFF};

TEST(CanvasPicture, TheFirstUpdateIsTheWholePicture) {
  Canvas canvas;
  canvas.Set(639, 349, 9);
  EXPECT_EQ(canvas.Update(), (PixelRect{0, 0, kPixelWidth, kPixelHeight}));
  EXPECT_EQ(canvas.At(0, 0), kBlack);
  EXPECT_EQ(canvas.At(639, 349), (std::array<uint8_t, 4>{0x55, 0x55, 0xFF, 0xFF}));
  EXPECT_TRUE(canvas.Update().Empty());
}

// The rectangle around the changes comes back (the change tracker finds it)
// and exactly the changed pixels are rewritten, however far apart; the
// pixels between them keep what they had.
TEST(CanvasPicture, RewritesTheChangedPixelsAndGivesTheirRectangle) {
  Canvas canvas;
  canvas.Update();
  const std::vector<std::array<int, 2>> pixels = {{600, 10}, {3, 20}, {9, 4}, {14, 4}};
  for (const auto& [x, y] : pixels) canvas.Set(x, y, 12);
  EXPECT_EQ(canvas.Update(), (PixelRect{3, 4, 598, 17}));
  for (const auto& [x, y] : pixels) {
    EXPECT_EQ(canvas.At(x, y), (std::array<uint8_t, 4>{0xFF, 0x55, 0x55, 0xFF})) << x << "," << y;
  }
  EXPECT_EQ(canvas.At(10, 4), kBlack);
  EXPECT_EQ(canvas.At(300, 15), kBlack);
}

// A change back is a change too, and a page flip shows the other page.
TEST(CanvasPicture, FollowsThePageShown) {
  Canvas canvas;
  canvas.Set(100, 200, 9);
  canvas.Update();
  EXPECT_EQ(canvas.At(100, 200), (std::array<uint8_t, 4>{0x55, 0x55, 0xFF, 0xFF}));
  canvas.screen->visiblePage = 1;
  EXPECT_EQ(canvas.Update(), (PixelRect{100, 200, 1, 1}));
  EXPECT_EQ(canvas.At(100, 200), kBlack);
}

// Text mode shows the text screen's glyphs, and the cursor while it is on.
TEST(CanvasPicture, DrawsTheTextScreenAndItsCursor) {
  Canvas canvas;
  canvas.Update();
  canvas.screen->mode = ScreenMode::Text;
  canvas.screen->Cell(2, 3) = {'#', 0x0E};
  const PixelRect changed = canvas.Update();
  EXPECT_GE(changed.x, 16);
  EXPECT_LE(changed.x + changed.width, 24);
  EXPECT_GE(changed.y, 14);
  EXPECT_LE(changed.y + changed.height, 28);
  EXPECT_FALSE(changed.Empty());

  canvas.screen->Cell(24, 3).attribute = 0x0E;
  canvas.screen->cursorRow = 24;
  canvas.screen->cursorColumn = 3;
  const PixelRect on = canvas.Update(true);
  EXPECT_EQ(on, (PixelRect{16, 23 * 14 + 11, 8, 2}));
  EXPECT_EQ(canvas.At(16, 23 * 14 + 12), (std::array<uint8_t, 4>{0xFF, 0xFF, 0x55, 0xFF}));
  EXPECT_EQ(canvas.Update(false), on);
  EXPECT_EQ(canvas.At(16, 23 * 14 + 12), kBlack);
}

}  // namespace
}  // namespace orbilux
