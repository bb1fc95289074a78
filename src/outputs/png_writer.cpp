#include "outputs/png_writer.h"

#include <png.h>

#include <memory>
#include <vector>

#include "picture/palette.h"

namespace orbilux {

Status EncodePalettePng(std::span<const uint8_t, kPixelCount> page, PictureAspect aspect,
                        std::vector<uint8_t>& png) {
  std::vector<uint8_t> picture(kLargestPictureCount);
  ShapePicture(page, aspect, picture);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kPixelWidth;
  image.height = static_cast<png_uint_32>(PictureHeight(aspect));
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(kPalette.size());
  // The first call measures, the second writes.
  png_alloc_size_t size = 0;
  int ok = png_image_write_to_memory(&image, nullptr, &size, 0, picture.data(), kPixelWidth,
                                     kRgbTripletPalette.data());
  if (ok) {
    png.resize(size);
    ok = png_image_write_to_memory(&image, png.data(), &size, 0, picture.data(), kPixelWidth,
                                   kRgbTripletPalette.data());
    png.resize(size);
  }
  Status encoded;
  if (!ok) encoded = Failure(image.message);
  png_image_free(&image);
  return encoded;
}

Status WritePalettePng(OutputFile& out, std::span<const uint8_t, kPixelCount> page,
                       PictureAspect aspect) {
  std::vector<uint8_t> png;
  if (const Status encoded = EncodePalettePng(page, aspect, png); !encoded) {
    return Within("cannot make the screenshot: ", encoded.error());
  }
  if (!out.Write(png.data(), png.size())) return out.Outcome();
  return {};
}

Status WritePalettePng(OutputFile& out, const Picture& picture, PictureAspect aspect) {
  auto text = std::make_unique<Page>();
  return WritePalettePng(out, picture.WithoutCursor().Pixels(*text), aspect);
}

}  // namespace orbilux
