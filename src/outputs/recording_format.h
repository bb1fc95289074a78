// What a recording is made as: an animated GIF, a lossless WebM (VP9) or an
// MP4 (H.264), chosen by the name's ending; a recording that goes to standard
// output or a device, and those of Shift+F12, take the format named by
// --capture-format. The scale a saved picture is enlarged by, where
// --capture-scale gives none, is the format's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "picture/look.h"

namespace orbilux {

enum class RecordingFormat { Gif, WebM, Mp4 };

// The format a name's ending ("x.webm") says; none for another ending.
std::optional<RecordingFormat> FormatOfEnding(std::string_view path);
// The format --capture-format names ("gif", "webm", "mp4"); none for another word.
std::optional<RecordingFormat> FormatNamed(std::string_view word);
// The ending without its dot, and the word: "gif", "webm", "mp4".
std::string_view FormatWord(RecordingFormat format);

// The format of a recording to `path`: its ending's, else (standard output,
// a device) `named`'s.
RecordingFormat RecordingFormatFor(const std::string& path, RecordingFormat named);

// An MP4 keeps colour at half the resolution in each direction (4:2:0): at an
// even scale every picture pixel holds whole colour samples, so a one-pixel
// line keeps its colour.
inline constexpr int kDefaultMp4Scale = 2;

// The scale a picture of `format` is saved at: `given` (--capture-scale,
// 0 where none is given), else 2 for an MP4 and 1 for the others.
int CaptureScaleOf(RecordingFormat format, int given);
// A video's with `look`: that of CaptureScaleOf, but 2 for the CRT look
// where none is given, as the screenshot's.
int VideoScaleOf(RecordingFormat format, int given, Look look);
// The screenshot's: `given`, else 1.
int ScreenshotScaleOf(int given);
// Why `format` cannot be made at `scale`, or empty.
std::string_view ScaleRefusal(RecordingFormat format, int scale);

}  // namespace orbilux
