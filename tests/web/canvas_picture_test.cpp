#include "hosts/web/canvas_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "picture/change_tracker.h"
#include "scripted_flight.h"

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

// A flight on the emulated PC, frame by frame: the canvas holds the page
// shown, and the rectangle it gives is the one a whole compare of the page
// finds, through turns, drift, page flips and the readout's text.
TEST(CanvasPicture, AFlightsCanvasIsThePageShown) {
  ScriptedFlight flight({{1, KeyText::Extended(scan::kLeft)},
                         {2, KeyText::Extended(scan::kDown)},
                         {3, KeyText::Char('f')},
                         {50, KeyText::Char('6')},
                         {80, KeyText::Char('+')},
                         {110, KeyText::Extended(scan::kRight)},
                         {140, KeyText::Char('a')},
                         {170, KeyText::Char('2')}});
  auto canvas = std::make_unique<CanvasPicture>();
  auto whole = std::make_unique<ChangeTracker>();
  auto indices = std::make_unique<Page>();
  while (flight.Frame() < 200) {
    ASSERT_TRUE(flight.Next()) << "frame " << flight.Frame();
    const int frame = flight.Frame();
    const PixelRect changed = canvas->Update(Picture(flight.Screen(), false));
    whole->Update(flight.Screen().ShownPage());
    ASSERT_EQ(changed, whole->Bounds()) << "frame " << frame;
    canvas->Indices(*indices);
    ASSERT_EQ(*indices, flight.Screen().ShownPage()) << "frame " << frame;
  }
}

}  // namespace
}  // namespace orbilux
