/*
 * Turns a page of palette pixels into a PNG in memory, then writes its bytes to an open
 * OutputFile. The sharp look is stored as palette indices, the CRT look as RGB rows, with the
 * palette form as its fallback at sizes the look does not fit. The overloads that take a Picture
 * first draw it without its cursor into a page. ScreenshotFile joins this to a run: Open keeps the
 * shape and opens the file, Complete encodes and finishes it, and Commit puts it in place.
 */
#include "outputs/png_writer.h"

#include <png.h>

#include <memory>
#include <utility>
#include <vector>

#include "picture/crt_look.h"
#include "picture/palette.h"

namespace orbilux {

Status EncodePalettePng(std::span<const uint8_t, kPixelCount> page, PictureAspect aspect,
                        std::vector<uint8_t>& png, int scale) {
  const Size size = CaptureSize(aspect, scale);
  // One byte a pixel, an index into the palette, so the row stride given to libpng is simply the
  // width.
  std::vector<uint8_t> picture(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
  ShapeCapture(page, aspect, scale, picture);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size.width);
  image.height = static_cast<png_uint_32>(size.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(kPalette.size());
  // The first call measures, the second writes.
  png_alloc_size_t bytes = 0;
  int ok = png_image_write_to_memory(&image, nullptr, &bytes, 0, picture.data(), size.width,
                                     kRgbTripletPalette.data());
  if (ok) {
    png.resize(bytes);
    ok = png_image_write_to_memory(&image, png.data(), &bytes, 0, picture.data(), size.width,
                                   kRgbTripletPalette.data());
    // The second call leaves the length it wrote in `bytes`; trimming to it keeps stray bytes off
    // the end.
    png.resize(bytes);
  }
  Status encoded;
  if (!ok) encoded = Failure(image.message);
  png_image_free(&image);
  return encoded;
}

// Renders the look row by row into an RGB buffer and encodes that. A size too small for the look
// is no failure: the sharp PNG is made, and `looked` alone tells the caller.
Status EncodeCrtPng(std::span<const uint8_t, kPixelCount> page, PictureAspect aspect, int scale,
                    Monitor monitor, std::vector<uint8_t>& png, bool& looked) {
  const Size size = CaptureSize(aspect, scale);
  const CrtLayout fit = FitCrtPicture(size, {aspect == PictureAspect::SquarePixels, false});
  looked = fit.Fits();
  if (!looked) return EncodePalettePng(page, aspect, png, scale);
  const PixelRect& place = fit.layout.place;
  const CrtPicture crt(place.width, fit.rowsPerLine, monitor);
  const auto stride = static_cast<size_t>(size.width) * 3;
  // Filled with zeros, which are black, so what lies outside `place` needs no drawing.
  std::vector<uint8_t> rgb(stride * static_cast<size_t>(size.height), 0);
  for (int row = 0; row < crt.Height(); ++row) {
    // Byte offset of the row's first pixel, at 3 bytes a pixel. In a picture 640 wide the stride
    // is 1920, so with `place` at x = 10, y = 5, row 0 starts at 5 * 1920 + 30 = 9630.
    const size_t at =
        static_cast<size_t>(place.y + row) * stride + static_cast<size_t>(place.x) * 3;
    crt.RenderRow(page, row,
                  std::span<uint8_t>(rgb).subspan(at, static_cast<size_t>(place.width) * 3));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size.width);
  image.height = static_cast<png_uint_32>(size.height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t bytes = 0;
  // libpng counts a row's stride in components, not pixels; here a component is one byte, so it is
  // three times the width.
  const auto rowBytes = static_cast<png_int_32>(stride);
  int ok = png_image_write_to_memory(&image, nullptr, &bytes, 0, rgb.data(), rowBytes, nullptr);
  if (ok) {
    png.resize(bytes);
    ok = png_image_write_to_memory(&image, png.data(), &bytes, 0, rgb.data(), rowBytes, nullptr);
    png.resize(bytes);
  }
  Status encoded;
  if (!ok) encoded = Failure(image.message);
  png_image_free(&image);
  return encoded;
}

// `looked` is dropped here: a screenshot too small for the CRT look is written sharp, without an
// error.
Status WriteScreenshotPng(OutputFile& out, std::span<const uint8_t, kPixelCount> page,
                          const ScreenshotShape& shape) {
  if (shape.look == Look::Sharp) return WritePalettePng(out, page, shape.aspect, shape.scale);
  std::vector<uint8_t> png;
  bool looked = false;
  if (const Status encoded =
          EncodeCrtPng(page, shape.aspect, shape.scale, shape.monitor, png, looked);
      !encoded) {
    return Within("cannot make the screenshot: ", encoded.error());
  }
  if (!out.Write(png.data(), png.size())) return out.Outcome();
  return {};
}

Status WriteScreenshotPng(OutputFile& out, const Picture& picture, const ScreenshotShape& shape) {
  // A page holds a whole screen of pixels, so it goes on the heap; it must live until the PNG is
  // written, as the pixels may lie in it.
  auto text = std::make_unique<Page>();
  return WriteScreenshotPng(out, picture.WithoutCursor().Pixels(*text), shape);
}

// The PNG is complete in memory before the first byte is written, so a failed encoding leaves
// nothing in `out`.
Status WritePalettePng(OutputFile& out, std::span<const uint8_t, kPixelCount> page,
                       PictureAspect aspect, int scale) {
  std::vector<uint8_t> png;
  if (const Status encoded = EncodePalettePng(page, aspect, png, scale); !encoded) {
    return Within("cannot make the screenshot: ", encoded.error());
  }
  if (!out.Write(png.data(), png.size())) return out.Outcome();
  return {};
}

Status WritePalettePng(OutputFile& out, const Picture& picture, PictureAspect aspect, int scale) {
  auto text = std::make_unique<Page>();
  return WritePalettePng(out, picture.WithoutCursor().Pixels(*text), aspect, scale);
}

namespace {

class ScreenshotFile final : public Output {
 public:
  using Output::Output;
  Status Open(const OutputSetup& setup) override {
    // Follows the order of ScreenshotShape's fields. The scale is the screenshot's own, not
    // `setup.scale`.
    shape_ = {setup.aspect, setup.screenshotScale, setup.look, setup.monitor};
    return file_.Open(Path(), "the screenshot");
  }
  Status Complete(const RunOutcome& run) override {
    // A failed write returns before Finish, so its reason is the one reported.
    if (Status written = WriteScreenshotPng(file_, run.shown, shape_); !written) return written;
    return file_.Finish();
  }
  Status Commit() override { return file_.Commit(); }

 private:
  OutputFile file_;
  ScreenshotShape shape_;
};

}  // namespace

std::unique_ptr<Output> ScreenshotOutput(std::string path) {
  return std::make_unique<ScreenshotFile>(std::move(path));
}

}  // namespace orbilux
