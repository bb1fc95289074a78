/*
 * Maps between format words, name endings and RecordingFormat through one small table, and settles
 * the scale each kind of picture is saved at. Words are compared exactly, so "GIF" names no
 * format. The functions are pure and keep no state.
 */
#include "outputs/recording_format.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orbilux {
namespace {

constexpr std::array<std::pair<std::string_view, RecordingFormat>, 3> kFormats = {{
    {"gif", RecordingFormat::Gif},
    {"webm", RecordingFormat::WebM},
    {"mp4", RecordingFormat::Mp4},
}};

}  // namespace

std::optional<RecordingFormat> FormatOfEnding(std::string_view path) {
  const size_t dot = path.rfind('.');
  // A dot that starts the file's name is no ending: "out/.webm" has none, while "a.b.mp4" gives
  // "mp4". For "run.d/file" the text after the dot is "d/file", which no format matches.
  if (dot == std::string_view::npos || dot == 0 || path[dot - 1] == '/') return std::nullopt;
  return FormatNamed(path.substr(dot + 1));
}

std::optional<RecordingFormat> FormatNamed(std::string_view word) {
  for (const auto& [name, format] : kFormats) {
    if (word == name) return format;
  }
  return std::nullopt;
}

std::string_view FormatWord(RecordingFormat format) {
  for (const auto& [name, each] : kFormats) {
    if (each == format) return name;
  }
  return "gif";
}

RecordingFormat RecordingFormatFor(const std::string& path, RecordingFormat named) {
  return FormatOfEnding(path).value_or(named);
}

int CaptureScaleOf(RecordingFormat format, int given) {
  if (given > 0) return given;
  return format == RecordingFormat::Mp4 ? kDefaultMp4Scale : 1;
}

// A given scale wins, even 1 with the CRT look. With none, a CRT WebM gets max(1, 2) = 2.
int VideoScaleOf(RecordingFormat format, int given, Look look) {
  if (given > 0 || look != Look::Crt) return CaptureScaleOf(format, given);
  return std::max(CaptureScaleOf(format, given), 2);
}

int ScreenshotScaleOf(int given) { return given > 0 ? given : 1; }

std::string_view ScaleRefusal(RecordingFormat format, int scale) {
  if (format == RecordingFormat::Mp4 && scale % 2 != 0) {
    return "an MP4 keeps colour at half the resolution, so its scale is even (2, 4, 6 or 8): "
           "a line one pixel wide then keeps its colour";
  }
  return {};
}

}  // namespace orbilux
