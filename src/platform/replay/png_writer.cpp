#include "platform/replay/png_writer.h"

#include <png.h>

#include <array>

namespace orbilux {

std::string WritePalettePng(FILE* file, std::span<const uint8_t, kPixelCount> indices) {
  std::array<uint8_t, 16 * 3> colormap{};
  for (size_t i = 0; i < kPalette.size(); ++i) {
    colormap[3 * i] = kPalette[i].r;
    colormap[3 * i + 1] = kPalette[i].g;
    colormap[3 * i + 2] = kPalette[i].b;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kPixelWidth;
  image.height = kPixelHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(kPalette.size());
  const int ok =
      png_image_write_to_stdio(&image, file, 0, indices.data(), kPixelWidth, colormap.data());
  std::string message = ok ? std::string() : std::string(image.message);
  png_image_free(&image);
  return message;
}

}  // namespace orbilux
