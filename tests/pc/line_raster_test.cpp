#include "pc/line_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace orbilux {
namespace {

__extension__ using Int128 = __int128;

using Pixel = std::pair<int64_t, int64_t>;  // x, y

struct Line {
  int32_t x0, y0, x1, y1;
};

std::ostream& operator<<(std::ostream& out, const Line& l) {
  return out << "(" << l.x0 << "," << l.y0 << ")-(" << l.x1 << "," << l.y1 << ")";
}

bool OnPage(int64_t x, int64_t y) {
  return x >= 0 && x < kPixelWidth && y >= 0 && y < kPixelHeight;
}

// The line's shape, told once: major axis, its extent and the minor offset
// of step i, floor((2 i dMinor + dMajor) / (2 dMajor)).
struct Shape {
  bool xMajor;
  int64_t dMajor, dMinor, majorSign, minorSign;

  explicit Shape(const Line& l) {
    const int64_t dx = int64_t{l.x1} - l.x0;
    const int64_t dy = int64_t{l.y1} - l.y0;
    xMajor = std::abs(dx) >= std::abs(dy);
    dMajor = xMajor ? std::abs(dx) : std::abs(dy);
    dMinor = xMajor ? std::abs(dy) : std::abs(dx);
    majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
  }
  int64_t Offset(int64_t i) const {
    if (dMajor == 0) return 0;
    return static_cast<int64_t>((Int128{2} * i * dMinor + dMajor) / (Int128{2} * dMajor));
  }
};

// Walks every step of the unclipped line; for lines of modest length.
std::set<Pixel> WalkedPixels(const Line& l) {
  const Shape shape(l);
  std::set<Pixel> pixels;
  for (int64_t i = 0; i <= shape.dMajor; ++i) {
    const int64_t major = shape.majorSign * i;
    const int64_t minor = shape.minorSign * shape.Offset(i);
    const int64_t x = l.x0 + (shape.xMajor ? major : minor);
    const int64_t y = l.y0 + (shape.xMajor ? minor : major);
    if (OnPage(x, y)) pixels.insert({x, y});
  }
  return pixels;
}

// For any length: visits each major coordinate on the page and asks the rule
// where the line is there.
std::set<Pixel> PixelsByPageColumn(const Line& l) {
  const Shape shape(l);
  const int64_t major0 = shape.xMajor ? l.x0 : l.y0;
  const int64_t minor0 = shape.xMajor ? l.y0 : l.x0;
  const int64_t majorSize = shape.xMajor ? kPixelWidth : kPixelHeight;
  std::set<Pixel> pixels;
  for (int64_t major = 0; major < majorSize; ++major) {
    const int64_t i = (major - major0) * shape.majorSign;
    if (i < 0 || i > shape.dMajor) continue;
    const int64_t minor = minor0 + shape.minorSign * shape.Offset(i);
    const int64_t x = shape.xMajor ? major : minor;
    const int64_t y = shape.xMajor ? minor : major;
    if (OnPage(x, y)) pixels.insert({x, y});
  }
  return pixels;
}

class LineRasterTest : public ::testing::Test {
 protected:
  // Draws the line and checks that exactly `expected` was lit, and counted.
  void ExpectDrawn(const Line& l, const std::set<Pixel>& expected) {
    const uint32_t written = DrawClippedLine(*page, l.x0, l.y0, l.x1, l.y1, 1);
    EXPECT_EQ(written, expected.size()) << l;
    for (const auto& [x, y] : expected) {
      uint8_t& pixel = (*page)[static_cast<size_t>(y * kPixelWidth + x)];
      EXPECT_EQ(pixel, 1) << l << " misses " << x << "," << y;
      pixel = 0;
    }
    const void* stray = std::memchr(page->data(), 1, page->size());
    if (stray != nullptr) {
      const auto at = static_cast<const uint8_t*>(stray) - page->data();
      ADD_FAILURE() << l << " lit " << at % kPixelWidth << "," << at / kPixelWidth
                    << " which is not on it";
      page->fill(0);
    }
  }

  std::unique_ptr<Page> page = std::make_unique<Page>();
};

TEST_F(LineRasterTest, RoundsTheMinorOffsetWithHalvesAwayFromTheStart) {
  // 0,0 to 4,2: offsets 0, 1 (one half up), 1, 2 (one and a half up), 2.
  ExpectDrawn({0, 0, 4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}});
  // The same points the other way round round the halves the other way.
  ExpectDrawn({4, 2, 0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}});
  // Equal extents take x as the major axis: a clean diagonal.
  ExpectDrawn({10, 10, 13, 7}, {{10, 10}, {11, 9}, {12, 8}, {13, 7}});
}

TEST_F(LineRasterTest, TableOfShapesAndClippings) {
  const Line lines[] = {
      {5, 5, 5, 5},          // one point
      {0, 0, 639, 0},        // top edge, whole width
      {639, 349, 0, 349},    // bottom edge, backwards
      {0, 0, 0, 349},        // left edge, whole height
      {100, 20, 100, 300},   // vertical
      {320, 175, 330, 178},  // octants around a centre, shallow and steep
      {320, 175, 323, 185},
      {320, 175, 317, 185},
      {320, 175, 310, 178},
      {320, 175, 310, 172},
      {320, 175, 317, 165},
      {320, 175, 323, 165},
      {320, 175, 330, 172},
      {0, 0, 639, 349},
      {639, 0, 0, 349},
      {-100, 50, 700, 60},   // through, off both sides
      {50, -100, 60, 400},   // through, off top and bottom
      {-50, -50, 700, 400},  // across from corner to corner
      {-5, 3, 3, -5},        // clips the top-left corner
      {-1, -1, -1, 400},     // just off the left
      {640, 0, 640, 349},    // just off the right
      {0, 350, 639, 350},    // just below
      {-20, 10, 10, 10},     // starts off, ends on
      {630, 340, 700, 900},  // starts on, ends off
      {-10, 0, 649, 3},      // the minor axis barely moves
      {-3000, -1000, 3000, 1000},
      {3000, 1700, -3000, -1700},
      {700, 360, 800, 400},
      {320, 175, 320, 175},
  };
  for (const Line& l : lines) ExpectDrawn(l, WalkedPixels(l));
}

// Every short line around each corner of the page: where a line enters or
// leaves is decided by exact ties here, one pixel either way.
TEST_F(LineRasterTest, EveryShortLineAroundTheCorners) {
  for (const auto& [cornerX, cornerY] :
       {Pixel{0, 0}, Pixel{639, 0}, Pixel{0, 349}, Pixel{639, 349}}) {
    for (int64_t sy = -4; sy <= 3; ++sy) {
      for (int64_t sx = -4; sx <= 3; ++sx) {
        for (int64_t ey = -8; ey <= 8; ++ey) {
          for (int64_t ex = -8; ex <= 8; ++ex) {
            const Line l{static_cast<int32_t>(cornerX + sx), static_cast<int32_t>(cornerY + sy),
                         static_cast<int32_t>(cornerX + ex), static_cast<int32_t>(cornerY + ey)};
            const std::set<Pixel> expected = WalkedPixels(l);
            ASSERT_EQ(DrawClippedLine(*page, l.x0, l.y0, l.x1, l.y1, 1), expected.size()) << l;
            for (const auto& [x, y] : expected) {
              uint8_t& pixel = (*page)[static_cast<size_t>(y * kPixelWidth + x)];
              ASSERT_EQ(pixel, 1) << l << " misses " << x << "," << y;
              pixel = 0;
            }
          }
        }
      }
    }
  }
  // Stray pixels are looked for once, at the end, to keep this quick.
  EXPECT_EQ(std::memchr(page->data(), 1, page->size()), nullptr);
}

TEST_F(LineRasterTest, BothEndsAreDrawn) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> x(0, kPixelWidth - 1);
  std::uniform_int_distribution<int32_t> y(0, kPixelHeight - 1);
  for (int n = 0; n < 300; ++n) {
    const Line l{x(random), y(random), x(random), y(random)};
    page->fill(0);
    DrawClippedLine(*page, l.x0, l.y0, l.x1, l.y1, 1);
    EXPECT_EQ((*page)[static_cast<size_t>(l.y0 * kPixelWidth + l.x0)], 1) << l;
    EXPECT_EQ((*page)[static_cast<size_t>(l.y1 * kPixelWidth + l.x1)], 1) << l;
  }
}

TEST_F(LineRasterTest, RandomLinesNearThePageMatchTheWalk) {
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int32_t> x(-1000, 1640);
  std::uniform_int_distribution<int32_t> y(-1000, 1350);
  for (int n = 0; n < 3000; ++n) {
    const Line l{x(random), y(random), x(random), y(random)};
    ExpectDrawn(l, WalkedPixels(l));
  }
}

TEST_F(LineRasterTest, FarEndsClipExactly) {
  std::mt19937 random(99);
  std::uniform_int_distribution<int32_t> far(-1'000'000, 1'000'000);
  std::uniform_int_distribution<int32_t> near(-50, 700);
  for (int n = 0; n < 2000; ++n) {
    // One end near the page and one far, or both far: most of these cross it.
    const Line l = n % 2 == 0 ? Line{near(random), near(random), far(random), far(random)}
                              : Line{far(random), far(random), far(random), far(random)};
    ExpectDrawn(l, PixelsByPageColumn(l));
  }
  // The walk and the column view agree where both can be afforded.
  for (const Line& l : {Line{-40000, -20000, 40000, 20010}, Line{320, 175, -99999, 1}}) {
    EXPECT_EQ(WalkedPixels(l), PixelsByPageColumn(l)) << l;
  }
}

TEST_F(LineRasterTest, ExtremeCoordinatesAreSafeAndExact) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const Line corners[] = {
      {kMin, kMin, kMax, kMax}, {kMax, kMax, kMin, kMin}, {kMin, kMax, kMax, kMin},
      {kMin, 0, kMax, 0},       {0, kMin, 0, kMax},       {kMin, 175, kMax, 176},
      {kMin, kMin, 320, 175},   {320, 175, kMax, kMin},   {kMax, 1, kMax, 2},
      {kMin, 100, 639, 100},    {kMin, kMin, kMin, kMin}, {kMax - 1, kMin, kMin, kMax - 1},
  };
  for (const Line& l : corners) ExpectDrawn(l, PixelsByPageColumn(l));
  std::mt19937 random(31337);
  std::uniform_int_distribution<int32_t> any(kMin, kMax);
  std::uniform_int_distribution<int32_t> near(-10, 650);
  for (int n = 0; n < 1000; ++n) {
    const Line l = n % 2 == 0 ? Line{any(random), any(random), any(random), any(random)}
                              : Line{near(random), near(random), any(random), any(random)};
    ExpectDrawn(l, PixelsByPageColumn(l));
  }
}

TEST_F(LineRasterTest, SamePointsSameOrderSamePixels) {
  auto other = std::make_unique<Page>();
  const Line l{-123, 45, 700, 301};
  DrawClippedLine(*page, l.x0, l.y0, l.x1, l.y1, 6);
  DrawClippedLine(*other, l.x0, l.y0, l.x1, l.y1, 6);
  EXPECT_EQ(*page, *other);
  // Drawing it again in colour 0 takes away exactly what it drew.
  DrawClippedLine(*page, l.x0, l.y0, l.x1, l.y1, 0);
  EXPECT_EQ(std::memchr(page->data(), 6, page->size()), nullptr);
}

TEST_F(LineRasterTest, StyleRepeatsEverySixteenPixelsFromTheFirstPoint) {
  struct Case {
    uint16_t pattern;
    Line line;
  };
  const Case cases[] = {
      {0xFFFF, {3, 4, 200, 90}},    {0xAAAA, {3, 4, 200, 90}},    {0x8000, {-5, 10, 100, 10}},
      {0x0001, {700, 0, -20, 349}}, {0x0F0F, {10, -40, 30, 400}}, {0x0000, {0, 0, 50, 50}},
  };
  for (const Case& c : cases) {
    const Line& l = c.line;
    const Shape shape(l);
    std::set<Pixel> expected;
    for (int64_t i = 0; i <= shape.dMajor; ++i) {
      if (((c.pattern >> (15 - i % 16)) & 1) == 0) continue;
      const int64_t major = shape.majorSign * i;
      const int64_t minor = shape.minorSign * shape.Offset(i);
      const int64_t x = l.x0 + (shape.xMajor ? major : minor);
      const int64_t y = l.y0 + (shape.xMajor ? minor : major);
      if (OnPage(x, y)) expected.insert({x, y});
    }
    page->fill(0);
    EXPECT_EQ(DrawStyledLine(*page, l.x0, l.y0, l.x1, l.y1, 1, c.pattern), expected.size())
        << c.pattern;
    for (const auto& [x, y] : expected) {
      EXPECT_EQ((*page)[static_cast<size_t>(y * kPixelWidth + x)], 1) << c.pattern;
    }
  }
}

}  // namespace
}  // namespace orbilux
