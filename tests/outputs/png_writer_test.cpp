/*
 * Encodes pages of palette indices as PNG in memory, decodes them with libpng and compares every
 * pixel or row with what the page should give. The palette test works the expected colour out from
 * the page itself; the CRT test renders the expected rows with CrtPicture and puts them on black.
 * Both look at the stored format before asking libpng for RGB, since that request overwrites the
 * field.
 */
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
      // At x = 7, y = 3 this gives 1 + 1 = 2; on the diagonal it is 15.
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
    // The file itself must be a palette image; this is read before the format is set to RGB below,
    // which makes libpng expand the indices to colours.
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
    EXPECT_LE(image.colormap_entries, 16u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    // Mismatches are counted, so a broken picture gives one failure and not one for each pixel.
    size_t wrong = 0;
    // Each pixel of the picture is a scale x scale block.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const auto i = static_cast<size_t>(y * width + x);
        // Goes back from the picture to the page: at scale 2, picture column 5 is page column 2.
        const Rgb& want = kPalette[indices[static_cast<size_t>(
            PageRowOf(y / scale, aspect) * kPixelWidth + x / scale)]];
        if (rgb[3 * i] != want.r || rgb[3 * i + 1] != want.g || rgb[3 * i + 2] != want.b) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0u) << "scale " << scale;
  }
}

// With the CRT look the screenshot is the look's picture of whole rows a
// line in the picture of the capture scale, row for row the module's, in
// colour, black around it; at scale 1 it is too small and stays sharp.
TEST(CrtPng, ReadsBackAsTheRowsOfTheLook) {
  std::vector<uint8_t> indices(kPixelCount);
  // 7 and 16 share no factor, so any 16 neighbouring pixels hold all sixteen colours.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 7 % 16);
  const std::span<const uint8_t, kPixelCount> page(indices.data(), kPixelCount);
  struct Case {
    PictureAspect aspect;
    int scale;
    Monitor monitor;
    Size size;
    PixelRect place;  // empty: too small, the palette picture
  };
  // The look's height is a whole multiple of the 350 page rows. In 1280 x 960 that is 700, which
  // at 4:3 is 933 wide, leaving margins of 130 above and 173 at the left. In square pixels at
  // scale 2, 700 rows fill the picture.
  const Case cases[] = {
      {PictureAspect::FourByThree, 2, Monitor::Crisp, {1280, 960}, {173, 130, 933, 700}},
      {PictureAspect::SquarePixels, 2, Monitor::Soft, {1280, 700}, {0, 0, 1280, 700}},
      {PictureAspect::FourByThree, 3, Monitor::Soft, {1920, 1440}, {26, 20, 1867, 1400}},
      {PictureAspect::FourByThree, 1, Monitor::Crisp, {640, 480}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    std::vector<uint8_t> png;
    bool looked = false;
    ASSERT_EQ(Reason(EncodeCrtPng(page, c.aspect, c.scale, c.monitor, png, looked)), "");
    EXPECT_EQ(looked, !c.place.Empty());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0) << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(c.size.width));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(c.size.height));
    if (c.place.Empty()) {
      EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
      // png_image_finish_read would release libpng's state, but this case ends without calling it.
      png_image_free(&image);
      continue;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    // The second argument is the number of lines for a page row: 700 / 350 = 2.
    const CrtPicture crt(c.place.width, c.place.height / kPixelHeight, c.monitor);
    std::vector<uint8_t> row(static_cast<size_t>(c.size.width) * 3);
    std::vector<uint8_t> look(static_cast<size_t>(c.place.width) * 3);
    int wrong = 0;
    for (int y = 0; y < c.size.height; ++y) {
      // Starting from black gives the rows above and below the look, and the margins beside it,
      // their expected value.
      std::fill(row.begin(), row.end(), 0);
      if (y >= c.place.y && y < c.place.y + c.place.height) {
        crt.RenderRow(page, y - c.place.y, look);
        std::copy(look.begin(), look.end(), row.begin() + c.place.x * 3);
      }
      wrong += std::equal(row.begin(), row.end(),
                          rgb.begin() + static_cast<ptrdiff_t>(y) * c.size.width * 3)
                   ? 0
                   : 1;
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace orbilux
