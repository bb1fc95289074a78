// The screenshot: a picture as a palette PNG in the 16 colours, at 4:3
// (640x480) or with square pixels (640x350), enlarged by a whole factor
// (CaptureSize); or with the CRT look, in colour, at the size of the picture
// so enlarged, 2 rows a line or more. The text cursor is left out.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/error.h"
#include "keys/output_file.h"
#include "outputs/output.h"
#include "pc/screen.h"
#include "picture/look.h"
#include "picture/picture.h"
#include "picture/picture_fit.h"

namespace orbilux {

// The PNG of the picture of `page` (see ShapePicture), in `png`; fails with
// libpng's reason.
Status EncodePalettePng(std::span<const uint8_t, kPixelCount> page, PictureAspect aspect,
                        std::vector<uint8_t>& png, int scale = 1);

// The PNG of `page` with the CRT look of `monitor`, in red, green and
// blue, at CaptureSize(aspect, scale): the look's picture of whole rows a
// line fitted in it (FitCrtPicture), black around it; false in `looked`
// (and the palette PNG at that size) where the size is too small for it.
Status EncodeCrtPng(std::span<const uint8_t, kPixelCount> page, PictureAspect aspect, int scale,
                    Monitor monitor, std::vector<uint8_t>& png, bool& looked);

// How a screenshot is made: the picture's aspect, its scale and its look.
struct ScreenshotShape {
  PictureAspect aspect = PictureAspect::FourByThree;
  int scale = 1;
  Look look = Look::Sharp;
  Monitor monitor = Monitor::Crisp;
};

// The screenshot of `page` (or of what `picture` shows, without its cursor)
// as `shape` says, written to `out`, which it leaves open; fails with why
// the picture is not written whole.
Status WriteScreenshotPng(OutputFile& out, std::span<const uint8_t, kPixelCount> page,
                          const ScreenshotShape& shape);
Status WriteScreenshotPng(OutputFile& out, const Picture& picture, const ScreenshotShape& shape);

// Encodes the PNG of `page` and writes it to `out`, which it leaves open;
// fails with why the picture is not written whole.
Status WritePalettePng(OutputFile& out, std::span<const uint8_t, kPixelCount> page,
                       PictureAspect aspect, int scale = 1);
// The same for what `picture` shows, without its cursor.
Status WritePalettePng(OutputFile& out, const Picture& picture, PictureAspect aspect,
                       int scale = 1);

// The screenshot as a run's output (--screenshot): what is shown at the end.
std::unique_ptr<Output> ScreenshotOutput(std::string path);

}  // namespace orbilux
