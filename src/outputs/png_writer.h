// The screenshot: a picture as a palette PNG in the 16 colours, at 4:3
// (640x480) or with square pixels (640x350), enlarged by a whole factor
// (CaptureSize). The text cursor is left out.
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
#include "picture/picture.h"
#include "picture/picture_fit.h"

namespace orbilux {

// The PNG of the picture of `page` (see ShapePicture), in `png`; fails with
// libpng's reason.
Status EncodePalettePng(std::span<const uint8_t, kPixelCount> page, PictureAspect aspect,
                        std::vector<uint8_t>& png, int scale = 1);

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
