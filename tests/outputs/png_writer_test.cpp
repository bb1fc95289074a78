#include "outputs/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "status_text.h"

namespace orbilux {
namespace {

TEST(PalettePng, ReadsBackAsThePictureOfThePageInThePalette) {
  std::vector<uint8_t> indices(kPixelCount);
  // Every colour, in stripes and a diagonal, so position and value both count.
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      indices[static_cast<size_t>(y * kPixelWidth + x)] =
          static_cast<uint8_t>(x == y ? 15 : (x / 7 + y / 3) % 16);
    }
  }
  struct Shape {
    PictureAspect aspect;
    int scale;
  };
  for (const Shape shape :
       {Shape{PictureAspect::FourByThree, 1}, Shape{PictureAspect::SquarePixels, 1},
        Shape{PictureAspect::FourByThree, 2}, Shape{PictureAspect::SquarePixels, 3}}) {
    const PictureAspect aspect = shape.aspect;
    const int scale = shape.scale;
    std::vector<uint8_t> png;
    ASSERT_EQ(
        Reason(EncodePalettePng(std::span<const uint8_t, kPixelCount>(indices.data(), kPixelCount),
                                aspect, png, scale)),
        "");
    const int width = kPixelWidth * scale;
    const int height = PictureHeight(aspect) * scale;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0) << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(width));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(height));
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
    EXPECT_LE(image.colormap_entries, 16u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    size_t wrong = 0;
    // Each pixel of the picture is a scale x scale block.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const auto i = static_cast<size_t>(y * width + x);
        const Rgb& want = kPalette[indices[static_cast<size_t>(
            PageRowOf(y / scale, aspect) * kPixelWidth + x / scale)]];
        if (rgb[3 * i] != want.r || rgb[3 * i + 1] != want.g || rgb[3 * i + 2] != want.b) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0u) << "scale " << scale;
  }
}

}  // namespace
}  // namespace orbilux
