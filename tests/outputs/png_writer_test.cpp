#include "outputs/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "picture/crt_look.h"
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
  for (const PictureAspect aspect : {PictureAspect::FourByThree, PictureAspect::SquarePixels}) {
    std::vector<uint8_t> png;
    ASSERT_EQ(Reason(EncodePalettePng(
                  std::span<const uint8_t, kPixelCount>(indices.data(), kPixelCount), aspect, png)),
              "");
    const int height = PictureHeight(aspect);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0) << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(kPixelWidth));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(height));
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
    EXPECT_LE(image.colormap_entries, 16u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    size_t wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < kPixelWidth; ++x) {
        const auto i = static_cast<size_t>(y * kPixelWidth + x);
        const Rgb& want =
            kPalette[indices[static_cast<size_t>(PageRowOf(y, aspect) * kPixelWidth + x)]];
        if (rgb[3 * i] != want.r || rgb[3 * i + 1] != want.g || rgb[3 * i + 2] != want.b) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
}

// With the CRT look the screenshot is the look's picture at 2 rows a line,
// row for row the module's, in colour.
TEST(CrtPng, ReadsBackAsTheRowsOfTheLook) {
  std::vector<uint8_t> indices(kPixelCount);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 7 % 16);
  const std::span<const uint8_t, kPixelCount> page(indices.data(), kPixelCount);
  struct Case {
    PictureAspect aspect;
    Monitor monitor;
    int width;
  };
  const Case cases[] = {{PictureAspect::FourByThree, Monitor::Crisp, 933},
                        {PictureAspect::SquarePixels, Monitor::Soft, 1280}};
  for (const Case& c : cases) {
    std::vector<uint8_t> png;
    ASSERT_EQ(Reason(EncodeCrtPng(page, c.aspect, c.monitor, png)), "");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0) << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(c.width));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(700));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    const CrtPicture crt(c.width, 2, c.monitor);
    std::vector<uint8_t> row(static_cast<size_t>(c.width) * 3);
    int wrong = 0;
    for (int y = 0; y < 700; ++y) {
      crt.RenderRow(page, y, row);
      wrong +=
          std::equal(row.begin(), row.end(), rgb.begin() + static_cast<ptrdiff_t>(y) * c.width * 3)
              ? 0
              : 1;
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace orbilux
