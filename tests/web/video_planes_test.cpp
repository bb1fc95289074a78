#include "hosts/web/video_planes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace orbilux {
namespace {

// A page whose every pixel's colour tells where it is: (x + 3 y) mod 16.
std::unique_ptr<Page> PatternPage() {
  auto page = std::make_unique<Page>();
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      (*page)[static_cast<size_t>(y * kPixelWidth + x)] = static_cast<uint8_t>((x + 3 * y) % 16);
    }
  }
  return page;
}

// The colour index the picture shows at (x, y) of a frame `scale` times
// 640x480.
uint8_t IndexAt(const Page& page, int x, int y, int scale) {
  const int row = PageRowOf(y / scale, PictureAspect::FourByThree);
  return page[static_cast<size_t>(row * kPixelWidth + x / scale)];
}

TEST(VideoPlanes, SizesAndScales) {
  struct Case {
    VideoLayout layout;
    int scale;
    bool valid;
    size_t bytes;
  };
  const Case cases[] = {
      {VideoLayout::Gbr444, 1, true, 640u * 480 * 3},
      {VideoLayout::Gbr444, 3, true, 1920u * 1440 * 3},
      {VideoLayout::Yuv420, 2, true, 1280u * 960 * 3 / 2},
      {VideoLayout::Yuv420, 4, true, 2560u * 1920 * 3 / 2},
      {VideoLayout::Yuv420, 1, false, 0},
      {VideoLayout::Yuv420, 3, false, 0},
      {VideoLayout::Gbr444, 0, false, 0},
  };
  for (const Case& c : cases) {
    const VideoPlanes planes{c.layout, c.scale};
    EXPECT_EQ(planes.Valid(), c.valid) << c.scale;
    if (c.valid) {
      EXPECT_EQ(planes.Bytes(), c.bytes) << c.scale;
    }
  }
}

// Every sample of every plane is the colour of the picture's pixel under it,
// the 350 page rows shown at 4:3 and each pixel `scale` times across and
// down.
TEST(VideoPlanes, EverySampleIsThePicturesPixel) {
  const std::unique_ptr<Page> page = PatternPage();
  for (const VideoPlanes planes :
       {VideoPlanes{VideoLayout::Gbr444, 1}, VideoPlanes{VideoLayout::Gbr444, 2},
        VideoPlanes{VideoLayout::Yuv420, 2}, VideoPlanes{VideoLayout::Yuv420, 4}}) {
    std::vector<uint8_t> out(planes.Bytes() + 1, 0xEE);
    WriteVideoPlanes(*page, planes, out);
    EXPECT_EQ(out.back(), 0xEE) << "written past the planes";
    const int width = planes.Width(), height = planes.Height(), scale = planes.scale;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const size_t at =
            static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        const uint8_t index = IndexAt(*page, x, y, scale);
        if (planes.layout == VideoLayout::Gbr444) {
          const Rgb& c = kPalette[index];
          wrong += out[at] != c.g || out[pixels + at] != c.b || out[2 * pixels + at] != c.r;
          continue;
        }
        wrong += out[at] != kBt709Palette[index].y;
        if (x % 2 != 0 || y % 2 != 0) continue;
        // The chroma sample of the 2x2 block whose top left is (x, y).
        const size_t chroma = static_cast<size_t>(y / 2) * static_cast<size_t>(width / 2) +
                              static_cast<size_t>(x / 2);
        wrong += out[pixels + chroma] != kBt709Palette[index].cb ||
                 out[pixels + pixels / 4 + chroma] != kBt709Palette[index].cr;
      }
    }
    EXPECT_EQ(wrong, 0) << "scale " << scale;
  }
}

// The colours in BT.709 studio range, from its formulas in real numbers:
// black and white at 16 and 235 with neutral chroma, every colour within
// rounding.
TEST(VideoPlanes, Bt709StudioRange) {
  EXPECT_EQ(kBt709Palette[0].y, 16);
  EXPECT_EQ(kBt709Palette[15].y, 235);
  for (const size_t grey : {size_t{0}, size_t{7}, size_t{8}, size_t{15}}) {
    EXPECT_EQ(kBt709Palette[grey].cb, 128) << grey;
    EXPECT_EQ(kBt709Palette[grey].cr, 128) << grey;
  }
  for (size_t i = 0; i < kPalette.size(); ++i) {
    const double r = kPalette[i].r / 255.0, g = kPalette[i].g / 255.0, b = kPalette[i].b / 255.0;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    EXPECT_EQ(kBt709Palette[i].y, std::lround(16 + 219 * y)) << i;
    EXPECT_EQ(kBt709Palette[i].cb, std::lround(128 + 224 * (b - y) / 1.8556)) << i;
    EXPECT_EQ(kBt709Palette[i].cr, std::lround(128 + 224 * (r - y) / 1.5748)) << i;
  }
}

}  // namespace
}  // namespace orbilux
