#include "outputs/png_writer.h"

#include <png.h>

#include <memory>
#include <utility>
#include <vector>

#include "picture/palette.h"

namespace orbilux {

Status EncodePalettePng(std::span<const uint8_t, kPixelCount> page, PictureAspect aspect,
                        std::vector<uint8_t>& png, int scale) {
  const Size size = CaptureSize(aspect, scale);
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
    png.resize(bytes);
  }
  Status encoded;
  if (!ok) encoded = Failure(image.message);
  png_image_free(&image);
  return encoded;
}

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
    aspect_ = setup.aspect;
    scale_ = setup.scale;
    return file_.Open(Path(), "the screenshot");
  }
  Status Complete(const RunOutcome& run) override {
    if (Status written = WritePalettePng(file_, run.shown, aspect_, scale_); !written) {
      return written;
    }
    return file_.Finish();
  }
  Status Commit() override { return file_.Commit(); }

 private:
  OutputFile file_;
  PictureAspect aspect_ = PictureAspect::FourByThree;
  int scale_ = 1;
};

}  // namespace

std::unique_ptr<Output> ScreenshotOutput(std::string path) {
  return std::make_unique<ScreenshotFile>(std::move(path));
}

}  // namespace orbilux
