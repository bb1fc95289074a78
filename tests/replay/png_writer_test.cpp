/*
 * Encodes a page of palette indices as PNG and decodes it with libpng's simplified API, then
 * compares every pixel's RGB with its kPalette entry. The file must be colour-mapped with at most
 * 16 entries.
 */
#include "platform/replay/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace orbilux {
namespace {

TEST(PalettePng, ReadsBackAsTheSamePixelsInThePalette) {
  std::vector<uint8_t> indices(kPixelCount);
  // Every colour, in stripes and a diagonal, so position and value both count.
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      // Off the diagonal the index steps every 7 columns and every 3 rows, wrapping at 16, so x =
      // 14, y = 3 gives 2 + 1 = 3.
      indices[static_cast<size_t>(y * kPixelWidth + x)] =
          static_cast<uint8_t>(x == y ? 15 : (x / 7 + y / 3) % 16);
    }
  }
  std::vector<uint8_t> png;
  ASSERT_EQ(
      EncodePalettePng(std::span<const uint8_t, kPixelCount>(indices.data(), kPixelCount), png),
      "");

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0) << image.message;
  EXPECT_EQ(image.width, static_cast<png_uint_32>(kPixelWidth));
  EXPECT_EQ(image.height, static_cast<png_uint_32>(kPixelHeight));
  EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
  EXPECT_LE(image.colormap_entries, 16u);
  // Asking for RGB makes libpng expand the palette; it must be set before PNG_IMAGE_SIZE, which
  // takes 3 bytes a pixel from it.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
  size_t wrong = 0;
  for (size_t i = 0; i < indices.size(); ++i) {
    const Rgb& want = kPalette[indices[i]];
    if (rgb[3 * i] != want.r || rgb[3 * i + 1] != want.g || rgb[3 * i + 2] != want.b) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace orbilux
