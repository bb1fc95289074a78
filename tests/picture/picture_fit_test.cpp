#include "picture/picture_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orbilux {
namespace {

// The two shapes wherever a picture goes: a window at --scale N, and a saved
// picture (one page row a picture row with square pixels).
TEST(PictureShapes, AreFourByThreeUnlessPixelsAreSquare) {
  struct ShapeCase {
    bool squarePixels;
    int scale;
    Size window;
    int savedHeight;
  };
  const ShapeCase cases[] = {
      {false, 1, {640, 480}, 480},  {false, 2, {1280, 960}, 480}, {true, 1, {640, 350}, 350},
      {true, 3, {1920, 1050}, 350}, {false, 0, {640, 480}, 480},  // below 1: 1
  };
  for (const ShapeCase& c : cases) {
    EXPECT_EQ(WindowSizeForScale(c.scale, c.squarePixels), c.window) << c.scale;
    EXPECT_EQ(PictureHeight(AspectFor(c.squarePixels)), c.savedHeight);
  }
  EXPECT_EQ(MinimumWindowSize(false), (Size{640, 480}));
  EXPECT_EQ(MinimumWindowSize(true), (Size{640, 350}));
}

TEST(DefaultScale, IsTheLargestUpToTwoThatFitsTheDesktop) {
  EXPECT_EQ(DefaultScale(Size{1920, 1080}, false), 2);
  EXPECT_EQ(DefaultScale(Size{1280, 959}, false), 1);
  EXPECT_EQ(DefaultScale(Size{1280, 700}, true), 2);
  EXPECT_EQ(DefaultScale(Size{3840, 2160}, false), 2);
  EXPECT_EQ(DefaultScale(Size{0, 0}, false), 1);
}

// A window larger than the desktop shrinks to fit, keeping its shape, but
// not below the size at which the font's every column shows.
TEST(FitWindowToDesktop, KeepsTheShapeWithinTheDesktopAndAboveTheMinimum) {
  struct Case {
    Size wanted, desktop;
    bool squarePixels;
    Size expected;
  };
  const Case cases[] = {
      {{1920, 1440}, {1920, 1050}, false, {1400, 1050}},  // --scale 3 on 1920x1080
      {{1920, 1050}, {1920, 1050}, true, {1920, 1050}},   // fits as it is
      {{1280, 960}, {0, 0}, false, {1280, 960}},          // desktop unknown
      {{2560, 1400}, {1000, 2000}, true, {1000, 546}},
      {{1920, 1440}, {600, 400}, false, {640, 480}},  // never below the minimum
      {{1920, 1050}, {300, 300}, true, {640, 350}},
  };
  for (const Case& c : cases) {
    const Size got = FitWindowToDesktop(c.wanted, c.desktop, c.squarePixels);
    EXPECT_EQ(got, c.expected) << c.wanted.width << "x" << c.wanted.height << " on "
                               << c.desktop.width << "x" << c.desktop.height << ": " << got.width
                               << "x" << got.height;
  }
}

TEST(FitPictureToWindow, PlacesThePictureCentredWithBlackBars) {
  struct FitCase {
    const char* name;
    Size window;
    PictureShape shape;
    PictureLayout expected;
  };
  const FitCase cases[] = {
      {"exact 4:3", {1280, 960}, {}, {{0, 0, 1280, 960}, 2, 2}},
      {"wide window: bars left and right", {1920, 1080}, {}, {{240, 0, 1440, 1080}, 2, 3}},
      {"tall window: bars above and below", {800, 1000}, {}, {{0, 200, 800, 600}, 1, 1}},
      {"square pixels", {1280, 960}, {true, false}, {{0, 130, 1280, 700}, 2, 2}},
      {"smaller than the picture", {320, 240}, {}, {{0, 0, 320, 240}, 1, 1}},
      {"integer 1x1 would be 640:350: smooth 4:3 instead",
       {1000, 800},
       {false, true},
       {{0, 25, 1000, 750}, 1, 2}},
      {"integer in 1280x960 keeps 4:3", {1280, 960}, {false, true}, {{0, 0, 1280, 960}, 2, 2}},
      {"integer 5x7", {3300, 2500}, {false, true}, {{50, 25, 3200, 2450}, 5, 7}},
      {"integer 2x keeps about 4:3", {1920, 1080}, {false, true}, {{320, 15, 1280, 1050}, 2, 3}},
      {"integer limited by height", {2560, 1440}, {false, true}, {{320, 20, 1920, 1400}, 3, 4}},
      {"integer square", {1920, 1080}, {true, true}, {{0, 15, 1920, 1050}, 3, 3}},
      {"integer in a too small window fits smoothly",
       {600, 400},
       {false, true},
       {{33, 0, 533, 400}, 1, 1}},
  };
  for (const FitCase& c : cases) {
    const PictureLayout got = FitPictureToWindow(c.window, c.shape);
    EXPECT_EQ(got.place, c.expected.place) << c.name << ": " << got.place.x << "," << got.place.y
                                           << " " << got.place.width << "x" << got.place.height;
    EXPECT_EQ(got.multipleX, c.expected.multipleX) << c.name;
    EXPECT_EQ(got.multipleY, c.expected.multipleY) << c.name;
  }
}

std::vector<AxisSample> Samples(int source, int multiple, int output) {
  std::vector<AxisSample> samples(static_cast<size_t>(output));
  BuildAxisSamples(source, multiple, samples);
  return samples;
}

TEST(BuildAxisSamples, WholeMultiplesAreNearestNeighbour) {
  const auto samples = Samples(350, 3, 1050);
  for (size_t o = 0; o < samples.size(); ++o) {
    EXPECT_EQ(samples[o],
              (AxisSample{static_cast<uint16_t>(o / 3), static_cast<uint16_t>(o / 3), 0}))
        << o;
  }
}

// 350 rows enlarged twice to 700, then linearly to 960: only output rows
// that straddle two source rows blend, and they blend neighbours.
TEST(BuildAxisSamples, BlendsOnlyAtTheEdgesOfTheEnlargedPixels) {
  const auto samples = Samples(350, 2, 960);
  int blended = 0;
  int previous = 0;
  for (const AxisSample& s : samples) {
    EXPECT_GE(s.first, previous);
    EXPECT_LE(s.first, 349);
    if (s.weight == 0) {
      EXPECT_EQ(s.second, s.first);
    } else {
      ++blended;
      EXPECT_EQ(s.second, s.first + 1);
      EXPECT_LT(s.weight, 256);
    }
    previous = s.first;
  }
  EXPECT_EQ(samples.front().first, 0);
  EXPECT_EQ(samples.back().first, 349);
  // Output rows lie 0.73 enlarged rows apart, so at most two of them fall
  // between the two enlarged rows at each of the 349 edges; plain linear
  // scaling would blend far more.
  EXPECT_GT(blended, 0);
  EXPECT_LE(blended, 2 * 349);
  int blendedWithoutMultiple = 0;
  for (const AxisSample& s : Samples(350, 1, 960)) blendedWithoutMultiple += s.weight != 0;
  EXPECT_GT(blendedWithoutMultiple, blended + 200);
}

TEST(BuildAxisSamples, AtOneToOneEachPixelIsItself) {
  const auto samples = Samples(640, 1, 640);
  for (size_t o = 0; o < samples.size(); ++o) EXPECT_EQ(samples[o].first, o);
  for (const AxisSample& s : samples) EXPECT_EQ(s.weight, 0);
}

TEST(BuildAxisSamples, SmoothEnlargingWeighsByDistance) {
  // 2 pixels to 8, multiple 1: centres at u = (o + 0.5) / 4 - 0.5.
  const auto samples = Samples(2, 1, 8);
  const AxisSample expected[] = {{0, 0, 0},   {0, 0, 0},   {0, 1, 32}, {0, 1, 96},
                                 {0, 1, 160}, {0, 1, 224}, {1, 1, 0},  {1, 1, 0}};
  for (size_t o = 0; o < 8; ++o) EXPECT_EQ(samples[o], expected[o]) << o;
}

// How often each page row is shown in the 4:3 picture.
std::vector<int> RowRepeats() {
  std::vector<int> repeats(kPixelHeight, 0);
  for (int row = 0; row < kFourByThreeHeight; ++row) {
    ++repeats[static_cast<size_t>(PageRowOf(row, PictureAspect::FourByThree))];
  }
  return repeats;
}

TEST(PictureAspect, FourByThreeShowsEachRowUnderThePictureRowsCentre) {
  int previous = 0;
  for (int row = 0; row < kFourByThreeHeight; ++row) {
    const int pageRow = PageRowOf(row, PictureAspect::FourByThree);
    // The picture row's centre, in page rows, lies inside the page row shown.
    const double centre = (row + 0.5) * kPixelHeight / kFourByThreeHeight;
    EXPECT_LE(pageRow, centre) << row;
    EXPECT_GT(pageRow + 1, centre) << row;
    EXPECT_GE(pageRow, previous) << row;
    previous = pageRow;
  }
  EXPECT_EQ(PageRowOf(0, PictureAspect::FourByThree), 0);
  EXPECT_EQ(PageRowOf(kFourByThreeHeight - 1, PictureAspect::FourByThree), kPixelHeight - 1);
}

TEST(PictureAspect, DoubledRowsAreSpreadEvenly) {
  const std::vector<int> repeats = RowRepeats();
  int doubled = 0;
  int lastDoubled = -1;
  for (int pageRow = 0; pageRow < kPixelHeight; ++pageRow) {
    const int n = repeats[static_cast<size_t>(pageRow)];
    ASSERT_TRUE(n == 1 || n == 2) << pageRow << " shown " << n << " times";
    if (n != 2) continue;
    ++doubled;
    // 130 of 350 rows are doubled: one in every 2 or 3.
    if (lastDoubled >= 0) {
      EXPECT_GE(pageRow - lastDoubled, 2) << pageRow;
      EXPECT_LE(pageRow - lastDoubled, 3) << pageRow;
    }
    lastDoubled = pageRow;
  }
  EXPECT_EQ(doubled, kFourByThreeHeight - kPixelHeight);
}

TEST(PictureAspect, FirstAndLastPictureRowsBoundEachPageRow) {
  for (const PictureAspect aspect : {PictureAspect::FourByThree, PictureAspect::SquarePixels}) {
    int expectedFirst = 0;
    for (int pageRow = 0; pageRow < kPixelHeight; ++pageRow) {
      const int first = FirstPictureRowOf(pageRow, aspect);
      const int last = LastPictureRowOf(pageRow, aspect);
      EXPECT_EQ(first, expectedFirst) << pageRow;
      for (int row = first; row <= last; ++row) EXPECT_EQ(PageRowOf(row, aspect), pageRow);
      expectedFirst = last + 1;
    }
    EXPECT_EQ(expectedFirst, PictureHeight(aspect));
  }
}

TEST(PictureAspect, ShapedPictureRepeatsWholeRowsAndKeepsTheColours) {
  std::vector<uint8_t> page(kPixelCount);
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      page[static_cast<size_t>(y * kPixelWidth + x)] = static_cast<uint8_t>((x * 7 + y) % 16);
    }
  }
  const std::span<const uint8_t, kPixelCount> pageSpan(page.data(), kPixelCount);
  for (const PictureAspect aspect : {PictureAspect::FourByThree, PictureAspect::SquarePixels}) {
    std::vector<uint8_t> picture(kLargestPictureCount + 1, 0xEE);
    ShapePicture(pageSpan, aspect, picture);
    const int height = PictureHeight(aspect);
    size_t wrong = 0;
    for (int y = 0; y < height; ++y) {
      const int from = PageRowOf(y, aspect);
      for (int x = 0; x < kPixelWidth; ++x) {
        if (picture[static_cast<size_t>(y * kPixelWidth + x)] !=
            page[static_cast<size_t>(from * kPixelWidth + x)]) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0u);
    // Nothing is written past the picture.
    EXPECT_EQ(picture[static_cast<size_t>(height * kPixelWidth)], 0xEE);
  }
}

TEST(FitCellPicture, TakesTheLargestCentredFourByThreeRectangle) {
  struct Case {
    int columns, rows;
    double aspect;
    CellRect expected;
  };
  const Case cases[] = {
      {120, 45, 2.0, {0, 0, 120, 45}},                                     // fits exactly
      {160, 50, 2.0, {13, 0, 133, 50}},                                    // wide: rows decide
      {80, 24, 2.0, {8, 0, 64, 24}},      {60, 60, 2.0, {0, 18, 60, 23}},  // tall: columns decide
      {100, 100, 1.0, {0, 12, 100, 75}},                                   // square cells
      {400, 200, 2.0, {0, 25, 400, 150}},  // the largest screen a terminal is drawn on
      {80, 24, 0.0, {8, 0, 64, 24}},       // a cell size beyond belief: 1:2
      {0, 0, 2.0, {0, 0, 1, 1}},           // never less than a cell
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitCellPicture(c.columns, c.rows, c.aspect), c.expected)
        << c.columns << "x" << c.rows << " aspect " << c.aspect;
  }
}

// A sixel image: each side rounded down, so the image never exceeds the box.
TEST(FourByThreeWithin, IsTheLargestWholePictureInTheBox) {
  struct Case {
    Size box, expected;
  };
  const Case cases[] = {
      {{1000, 880}, {1000, 750}}, {{800, 600}, {800, 600}}, {{1280, 500}, {666, 499}},
      {{1280, 880}, {1173, 879}}, {{640, 480}, {640, 480}}, {{400, 480}, {400, 300}},
      {{7, 7}, {6, 4}},           {{0, 100}, {0, 0}},
  };
  for (const Case& c : cases) {
    const Size got = FourByThreeWithin(c.box);
    EXPECT_EQ(got, c.expected) << c.box.width << "x" << c.box.height << ": " << got.width << "x"
                               << got.height;
  }
}

}  // namespace
}  // namespace orbilux
