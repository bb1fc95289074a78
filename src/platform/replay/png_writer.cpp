#include "platform/replay/png_writer.h"

#include <png.h>

#include <array>

namespace orbilux {

std::string EncodePalettePng(std::span<const uint8_t, kPixelCount> indices,
                             std::vector<uint8_t>& png) {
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
  // The first call measures, the second writes.
  png_alloc_size_t size = 0;
  int ok = png_image_write_to_memory(&image, nullptr, &size, 0, indices.data(), kPixelWidth,
                                     colormap.data());
  if (ok) {
    png.resize(size);
    ok = png_image_write_to_memory(&image, png.data(), &size, 0, indices.data(), kPixelWidth,
                                   colormap.data());
    png.resize(size);
  }
  std::string message = ok ? std::string() : std::string(image.message);
  png_image_free(&image);
  return message;
}

std::string WritePalettePng(OutputFile& out, std::span<const uint8_t, kPixelCount> indices) {
  std::vector<uint8_t> png;
  const std::string why = EncodePalettePng(indices, png);
  if (!why.empty()) return "cannot make the screenshot: " + why;
  if (!out.Write(png.data(), png.size())) return out.Failure();
  return {};
}

}  // namespace orbilux
