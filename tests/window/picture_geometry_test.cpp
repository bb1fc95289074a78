/*
 * Checks the arithmetic that brings a 640x350 picture to the window: the window's size for a
 * scale, the default scale for a desktop, the picture's place and whole multiples in a window, and
 * the sample table for stretching one axis. A layout's multiples say how often pixels are repeated
 * before the smooth step, and BuildAxisSamples takes such a multiple. All of it is plain
 * computation, so no window is opened.
 */
#include "platform/window/picture_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace orbilux {
namespace {

// Without square pixels the 350 rows are stretched to 480 per step; with them, scale 3 gives 3 x
// 350 = 1050. A scale of 0 is taken as 1.
TEST(WindowSizeForScale, IsFourByThreeUnlessPixelsAreSquare) {
  EXPECT_EQ(WindowSizeForScale(1, false), (Size{640, 480}));
  EXPECT_EQ(WindowSizeForScale(2, false), (Size{1280, 960}));
  EXPECT_EQ(WindowSizeForScale(3, true), (Size{1920, 1050}));
  EXPECT_EQ(WindowSizeForScale(0, false), (Size{640, 480}));
}

// Scale 2 needs 1280x960, so a desktop of 959 rows drops to 1, but with square pixels 700 rows are
// enough. An empty desktop size still gives 1.
TEST(DefaultScale, IsTheLargestUpToTwoThatFitsTheDesktop) {
  EXPECT_EQ(DefaultScale(Size{1920, 1080}, false), 2);
  EXPECT_EQ(DefaultScale(Size{1280, 959}, false), 1);
  EXPECT_EQ(DefaultScale(Size{1280, 700}, true), 2);
  EXPECT_EQ(DefaultScale(Size{3840, 2160}, false), 2);
  EXPECT_EQ(DefaultScale(Size{0, 0}, false), 1);
}

TEST(FitPictureToWindow, PlacesThePictureCentredWithBlackBars) {
  struct FitCase {
    const char* name;
    Size window;
    PictureShape shape;
    PictureLayout expected;
  };
  // The shape's flags are square pixels, then whole multiples only. In smooth layouts the
  // multiples are the whole part of the enlargement, at least 1: 1440x1080 is 2.25 by 3.09 times
  // the picture, hence 2 and 3.
  const FitCase cases[] = {
      {"exact 4:3", {1280, 960}, {}, {{0, 0, 1280, 960}, 2, 2}},
      {"wide window: bars left and right", {1920, 1080}, {}, {{240, 0, 1440, 1080}, 2, 3}},
      {"tall window: bars above and below", {800, 1000}, {}, {{0, 200, 800, 600}, 1, 1}},
      {"square pixels", {1280, 960}, {true, false}, {{0, 130, 1280, 700}, 2, 2}},
      {"smaller than the picture", {320, 240}, {}, {{0, 0, 320, 240}, 1, 1}},
      {"integer 1x", {1000, 800}, {false, true}, {{180, 225, 640, 350}, 1, 1}},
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

// The output length is passed on as the size of the vector, which must be set before the call.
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
      // An unblended sample names the same row twice, so the last row never points past the
      // source.
      EXPECT_EQ(s.second, s.first);
    } else {
      ++blended;
      EXPECT_EQ(s.second, s.first + 1);
      // Weights are the second row's share in 256ths; a full 256 would simply be the next row.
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
  // Multiple 1 is plain linear scaling, the yardstick for how much blending the enlarging saves.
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
  // Output 2 has its centre at 2.5 / 4 - 0.5 = 0.125, so the second pixel weighs 0.125 x 256 = 32.
  // Outputs 0 and 1 fall before the first centre and 6 and 7 past the last, so they are held at
  // the end pixels.
  const AxisSample expected[] = {{0, 0, 0},   {0, 0, 0},   {0, 1, 32}, {0, 1, 96},
                                 {0, 1, 160}, {0, 1, 224}, {1, 1, 0},  {1, 1, 0}};
  for (size_t o = 0; o < 8; ++o) EXPECT_EQ(samples[o], expected[o]) << o;
}

}  // namespace
}  // namespace orbilux
