/*
 * Turns a page of colour indices into a palette PNG held in memory, then hands those bytes to the
 * output in one write. The page is first shaped to the requested aspect, and libpng's simplified
 * API then encodes it with the 16-colour map. Encoding is complete before the first byte is
 * written, so an encoding failure leaves the output untouched.
 */
#include "platform/replay/png_writer.h"

#include <png.h>

#include <array>
#include <vector>

namespace orbilux {

std::string EncodePalettePng(std::span<const uint8_t, kPixelCount> page, PictureAspect aspect,
                             std::vector<uint8_t>& png) {
  // Sized for the taller 4:3 shape, 640 x 480 = 307200 indices; square pixels fill only the first
  // 224000.
  std::vector<uint8_t> picture(kLargestPictureCount);
  ShapePicture(page, aspect, picture);
  std::array<uint8_t, 16 * 3> colormap{};
  for (size_t i = 0; i < kPalette.size(); ++i) {
    colormap[3 * i] = kPalette[i].r;
    colormap[3 * i + 1] = kPalette[i].g;
    colormap[3 * i + 2] = kPalette[i].b;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kPixelWidth;
  image.height = static_cast<png_uint_32>(PictureHeight(aspect));
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(kPalette.size());
  // The first call measures, the second writes.
  png_alloc_size_t size = 0;
  int ok = png_image_write_to_memory(&image, nullptr, &size, 0, picture.data(), kPixelWidth,
                                     colormap.data());
  if (ok) {
    png.resize(size);
    ok = png_image_write_to_memory(&image, png.data(), &size, 0, picture.data(), kPixelWidth,
                                   colormap.data());
    // The second call sets size to the bytes it really wrote, so the vector ends where the PNG
    // does.
    png.resize(size);
  }
  std::string message = ok ? std::string() : std::string(image.message);
  png_image_free(&image);
  return message;
}

std::string WritePalettePng(OutputFile& out, std::span<const uint8_t, kPixelCount> page,
                            PictureAspect aspect) {
  std::vector<uint8_t> png;
  const std::string why = EncodePalettePng(page, aspect, png);
  if (!why.empty()) return "cannot make the screenshot: " + why;
  if (!out.Write(png.data(), png.size())) return out.Outcome().error().message;
  return {};
}

}  // namespace orbilux
