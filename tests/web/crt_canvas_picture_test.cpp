/*
 * Compares a canvas that is updated in steps with a fresh render of the same page. Each step
 * writes random pixels, updates the CrtCanvasPicture, then renders every row with a CrtPicture of
 * the same width, rows and monitor. A copy taken before the update shows whether anything changed
 * outside the rectangle returned.
 */
#include "hosts/web/crt_canvas_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

namespace orbilux {
namespace {

// After each update, changed in parts, the whole canvas is the module's
// rows of the picture, and the rectangle returned holds what changed.
TEST(CrtCanvasPicture, HoldsTheRowsOfTheLookAfterEachUpdate) {
  for (const auto& [width, rows, monitor] :
       {std::tuple{933, 2, Monitor::Crisp}, std::tuple{1400, 3, Monitor::Soft}}) {
    SCOPED_TRACE(width);
    auto screen = std::make_unique<ScreenMemory>();
    screen->mode = ScreenMode::Graphics;
    auto canvas = std::make_unique<CrtCanvasPicture>(width, rows, monitor);
    const CrtPicture crt(width, rows, monitor);
    Page& page = screen->pages[static_cast<size_t>(screen->visiblePage)];
    // The fixed seed gives the same pixels on every run, so a failing step can be repeated.
    std::mt19937 random(5);
    const auto w = static_cast<size_t>(width);
    const auto h = static_cast<size_t>(crt.Height());
    std::vector<uint8_t> rgb(w * 3);
    for (int step = 0; step < 4; ++step) {
      std::vector<uint8_t> before(canvas->Rgba(), canvas->Rgba() + 4 * w * h);
      // A few pixels written, as the PC writes them: their rows stamped.
      for (int i = 0; i < (step == 0 ? 2000 : 20); ++i) {
        const int x = static_cast<int>(random() % kPixelWidth);
        const int y = static_cast<int>(random() % kPixelHeight);
        // The colour may be the one already there, so a write need not be a change.
        page[static_cast<size_t>(y * kPixelWidth + x)] = static_cast<uint8_t>(random() % 16);
        screen->MarkWritten(screen->visiblePage, y, y);
      }
      const PixelRect changed = canvas->Update(Picture(*screen, false));
      // The first update covers the whole canvas, although only some pixels were written.
      if (step == 0) {
        EXPECT_EQ(changed, (PixelRect{0, 0, width, crt.Height()}));
      }
      // Pixels are counted and checked once a step, so that a bad row does not print a failure for
      // each pixel.
      int wrong = 0;
      int outside = 0;
      for (int y = 0; y < crt.Height(); ++y) {
        crt.RenderRow(page, y, rgb);
        for (int x = 0; x < width; ++x) {
          const uint8_t* got =
              canvas->Rgba() + (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4;
          const uint8_t* want = rgb.data() + static_cast<size_t>(x) * 3;
          if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2] || got[3] != 255) ++wrong;
          // The far edges are exclusive: x 3 with width 598 covers columns 3 to 600.
          const bool inside = x >= changed.x && x < changed.x + changed.width && y >= changed.y &&
                              y < changed.y + changed.height;
          if (!inside &&
              std::memcmp(got, &before[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4],
                          4) != 0) {
            ++outside;
          }
        }
      }
      EXPECT_EQ(wrong, 0) << "step " << step;
      EXPECT_EQ(outside, 0) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace orbilux
