#include "picture/crt_look.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

namespace orbilux {
namespace {

TEST(CrtLookTest, FitsWholeRowsPerLineAtFourByThree) {
  struct Case {
    Size window;
    PictureShape shape;
    int rowsPerLine;
    PixelRect place;
  };
  const Case cases[] = {
      {{1440, 1080}, {}, 3, {20, 15, 1400, 1050}},
      {{960, 700}, {}, 2, {13, 0, 933, 700}},
      {{933, 700}, {}, 2, {0, 0, 933, 700}},
      {{1920, 1080}, {}, 3, {260, 15, 1400, 1050}},
      {{2560, 1440}, {}, 4, {346, 20, 1867, 1400}},
      // A window too narrow for the 4:3 picture of 2 rows a line, and
      // windows too low: the look does not fit.
      {{932, 700}, {}, 1, {}},
      {{1280, 699}, {}, 1, {}},
      {{640, 480}, {}, 1, {}},
      {{300, 200}, {}, 0, {}},
      // Square pixels: 640 x rows per line wide.
      {{1440, 1080}, {.squarePixels = true}, 2, {80, 190, 1280, 700}},
      // Whole multiples where they give 2 rows a line or more.
      {{1440, 1080}, {.integerScaling = true}, 3, {80, 15, 1280, 1050}},
      {{960, 700}, {.integerScaling = true}, 2, {13, 0, 933, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height);
    const CrtLayout fit = FitCrtPicture(c.window, c.shape);
    EXPECT_EQ(fit.rowsPerLine, c.rowsPerLine);
    EXPECT_EQ(fit.Fits(), c.rowsPerLine >= 2);
    if (!fit.Fits()) continue;
    EXPECT_EQ(fit.layout.place, c.place);
    EXPECT_EQ(fit.layout.multipleY, c.rowsPerLine);
    EXPECT_EQ(fit.layout.place.height, c.rowsPerLine * kPixelHeight);
  }
}

// The rows of a beam at 2, 3 and 4 rows a line for the four values the EGA
// palette's channels take.
TEST(CrtLookTest, BeamRowsAtThreeSizes) {
  struct Case {
    Monitor monitor;
    int rowsPerLine;
    std::vector<std::array<int, 4>> rows;  // for 0, 0x55, 0xAA, 0xFF
  };
  const Case cases[] = {
      {Monitor::Crisp, 2, {{0, 159, 255, 255}, {0, 0, 64, 223}}},
      {Monitor::Crisp, 3, {{0, 24, 111, 231}, {0, 191, 255, 255}, {0, 24, 111, 231}}},
      {Monitor::Crisp,
       4,
       {{0, 80, 191, 255}, {0, 159, 255, 255}, {0, 80, 191, 255}, {0, 0, 0, 191}}},
      {Monitor::Soft, 2, {{0, 142, 238, 255}, {0, 17, 81, 223}}},
      {Monitor::Soft, 3, {{0, 65, 140, 231}, {0, 109, 198, 255}, {0, 65, 140, 231}}},
      {Monitor::Soft,
       4,
       {{0, 92, 176, 255}, {0, 121, 213, 255}, {0, 92, 176, 255}, {0, 14, 73, 191}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << MonitorName(c.monitor) << " " << c.rowsPerLine);
    const BeamProfile beams(c.rowsPerLine, c.monitor);
    ASSERT_EQ(beams.RowsPerLine(), c.rowsPerLine);
    for (int row = 0; row < c.rowsPerLine; ++row) {
      const std::array<int, 4> shown = {beams.Shade(row, 0), beams.Shade(row, 0x55),
                                        beams.Shade(row, 0xAA), beams.Shade(row, 0xFF)};
      EXPECT_EQ(shown, c.rows[static_cast<size_t>(row)]) << "row " << row;
    }
  }
}

TEST(CrtLookTest, ColumnsAtTwoWidths) {
  struct Case {
    Monitor monitor;
    int width;
    std::array<AxisSample, 6> first;  // the first six output columns
  };
  const Case cases[] = {
      {Monitor::Crisp,
       933,
       {{{0, 0, 0}, {0, 1, 142}, {1, 1, 0}, {2, 2, 0}, {2, 3, 172}, {3, 4, 10}}}},
      {Monitor::Soft,
       933,
       {{{0, 0, 0}, {0, 1, 135}, {1, 2, 55}, {1, 2, 230}, {2, 3, 150}, {3, 4, 69}}}},
      {Monitor::Crisp,
       1400,
       {{{0, 0, 0}, {0, 0, 0}, {0, 1, 200}, {1, 1, 0}, {1, 2, 156}, {2, 2, 0}}}},
      {Monitor::Soft,
       1400,
       {{{0, 0, 0}, {0, 1, 47}, {0, 1, 164}, {1, 2, 25}, {1, 2, 142}, {2, 3, 3}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << MonitorName(c.monitor) << " " << c.width);
    std::vector<AxisSample> columns(static_cast<size_t>(c.width));
    BuildCrtColumns(c.monitor, columns);
    for (size_t o = 0; o < c.first.size(); ++o) EXPECT_EQ(columns[o], c.first[o]) << "column " << o;
    // Every column reads its neighbours only, in order, up to the last one.
    for (size_t o = 0; o < columns.size(); ++o) {
      EXPECT_TRUE(columns[o].second == columns[o].first ||
                  columns[o].second == columns[o].first + 1);
      EXPECT_EQ(columns[o].weight == 0, columns[o].second == columns[o].first);
      if (o > 0) {
        EXPECT_GE(columns[o].first, columns[o - 1].first);
      }
    }
    EXPECT_EQ(columns.back().second, kPixelWidth - 1);
  }
}

// What every beam must do, at any size and for every channel value.
TEST(CrtLookTest, EveryBeamIsBrightestInItsMiddleAndKeepsTheLight) {
  for (const Monitor monitor : {Monitor::Crisp, Monitor::Soft}) {
    for (int rowsPerLine = 2; rowsPerLine <= 8; ++rowsPerLine) {
      SCOPED_TRACE(testing::Message() << MonitorName(monitor) << " " << rowsPerLine);
      const BeamProfile beams(rowsPerLine, monitor);
      const int middle = beams.MiddleRow();
      for (int row = 0; row < rowsPerLine; ++row) EXPECT_EQ(beams.Shade(row, 0), 0);
      int lastSum = 0;
      for (int value = 1; value < 256; ++value) {
        const auto v = static_cast<uint8_t>(value);
        int sum = 0;
        for (int row = 0; row < rowsPerLine; ++row) {
          sum += beams.Shade(row, v);
          EXPECT_LE(beams.Shade(row, v), beams.Shade(middle, v)) << row << " " << value;
        }
        // The middle is brighter than the sharp picture; the rows together
        // keep the light within 10% (give or take the half unit a whole
        // number rounds), and a brighter channel gives more light.
        if (value < 255) {
          EXPECT_GT(beams.Shade(middle, v), value) << value;
        }
        EXPECT_GE(sum * 10 + 5, rowsPerLine * value * 9) << value;
        EXPECT_LE(sum, rowsPerLine * value) << value;
        EXPECT_GE(sum, lastSum) << value;
        lastSum = sum;
      }
      // Dark gaps: the row farthest from the middle shows a dim line at most
      // half as bright as the middle does on the crisp monitor, three
      // quarters on the soft one.
      const int far = rowsPerLine - 1;
      const auto [parts, of] = monitor == Monitor::Crisp ? std::pair{1, 2} : std::pair{3, 4};
      EXPECT_LE(of * beams.Shade(far, 0x55), parts * beams.Shade(middle, 0x55));
    }
  }
}

// A page with a few pixels lit, as the flight's pictures are.
std::vector<uint8_t> SparsePage() {
  std::vector<uint8_t> page(kPixelCount, 0);
  uint32_t state = 12345;
  for (uint8_t& pixel : page) {
    state = state * 1103515245u + 12345u;
    if ((state >> 16) % 10 == 0) pixel = static_cast<uint8_t>(1 + (state >> 8) % 15);
  }
  return page;
}

std::vector<uint8_t> Render(const CrtPicture& crt, std::span<const uint8_t, kPixelCount> page) {
  const auto stride = static_cast<size_t>(crt.Width()) * 3;
  std::vector<uint8_t> rgb(stride * static_cast<size_t>(crt.Height()));
  for (int row = 0; row < crt.Height(); ++row) {
    crt.RenderRow(page, row, std::span<uint8_t>(rgb).subspan(static_cast<size_t>(row) * stride));
  }
  return rgb;
}

int64_t Sum(std::span<const uint8_t> bytes) {
  return std::accumulate(bytes.begin(), bytes.end(), int64_t{0});
}

TEST(CrtLookTest, RenderedPictureKeepsItsBrightnessAndItsBlack) {
  const std::vector<uint8_t> sparse = SparsePage();
  std::vector<uint8_t> white(kPixelCount, 15);
  int64_t sharpSparse = 0;
  for (const uint8_t pixel : sparse) {
    sharpSparse += kPalette[pixel].r + kPalette[pixel].g + kPalette[pixel].b;
  }
  for (const Monitor monitor : {Monitor::Crisp, Monitor::Soft}) {
    for (const auto& [width, rows] : {std::pair{933, 2}, std::pair{1400, 3}, std::pair{1867, 4}}) {
      SCOPED_TRACE(testing::Message() << MonitorName(monitor) << " " << width);
      const CrtPicture crt(width, rows, monitor);
      const std::vector<uint8_t> rgb =
          Render(crt, std::span<const uint8_t, kPixelCount>(sparse.data(), kPixelCount));
      // The mean brightness, per output pixel against per page pixel.
      const double mean = static_cast<double>(Sum(rgb)) / (double(width) * crt.Height());
      const double sharp = static_cast<double>(sharpSparse) / kPixelCount;
      EXPECT_NEAR(mean, sharp, sharp * 0.1);
      // A white page: every line alike, within 2% of the next, and its
      // brightness within 10% of white.
      const std::vector<uint8_t> lit =
          Render(crt, std::span<const uint8_t, kPixelCount>(white.data(), kPixelCount));
      const size_t lineBytes = static_cast<size_t>(width) * 3 * static_cast<size_t>(rows);
      for (int line = 0; line + 1 < kPixelHeight; ++line) {
        const int64_t here = Sum(std::span<const uint8_t>(lit).subspan(
            static_cast<size_t>(line) * lineBytes, lineBytes));
        const int64_t next = Sum(std::span<const uint8_t>(lit).subspan(
            static_cast<size_t>(line + 1) * lineBytes, lineBytes));
        ASSERT_LE(std::abs(here - next) * 50, here) << "line " << line;
      }
      EXPECT_GE(Sum(lit) * 10, int64_t{255} * 9 * static_cast<int64_t>(lit.size()));
    }
  }
}

TEST(CrtLookTest, BlackStaysBlackAwayFromALitPixel) {
  for (const Monitor monitor : {Monitor::Crisp, Monitor::Soft}) {
    const CrtPicture crt(1400, 3, monitor);
    std::vector<uint8_t> page(kPixelCount, 0);
    const int x = 300;
    const int y = 100;
    page[static_cast<size_t>(y * kPixelWidth + x)] = 15;
    const std::vector<uint8_t> rgb =
        Render(crt, std::span<const uint8_t, kPixelCount>(page.data(), kPixelCount));
    int lit = 0;
    for (int row = 0; row < crt.Height(); ++row) {
      for (int o = 0; o < crt.Width(); ++o) {
        const size_t at = (static_cast<size_t>(row) * 1400 + static_cast<size_t>(o)) * 3;
        if (rgb[at] == 0 && rgb[at + 1] == 0 && rgb[at + 2] == 0) continue;
        ++lit;
        // Only the pixel's own line, in the columns that read it.
        EXPECT_EQ(crt.LineOf(row), y);
        const AxisSample& sample = crt.Columns()[static_cast<size_t>(o)];
        EXPECT_TRUE(sample.first == x || sample.second == x) << o;
      }
    }
    EXPECT_GE(lit, 3 * 2);  // the pixel is seen on every row of its beam
  }
}

TEST(CrtLookTest, NamesEachLookAndMonitor) {
  EXPECT_EQ(LookName(Look::Sharp), "sharp");
  EXPECT_EQ(LookName(Look::Crt), "crt");
  EXPECT_EQ(MonitorName(Monitor::Crisp), "crisp");
  EXPECT_EQ(MonitorName(Monitor::Soft), "soft");
}

}  // namespace
}  // namespace orbilux
