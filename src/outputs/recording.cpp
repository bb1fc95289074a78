/*
 * Makes the recorder a shape asks for: GifRecorder for a GIF, told its shortest delay, and
 * VideoRecorder for WebM and MP4.
 */
#include "outputs/recording.h"

#include "outputs/gif_recorder.h"
#include "outputs/video_recorder.h"

namespace orbilux {

std::unique_ptr<Recording> MakeRecording(const RecordingShape& shape) {
  if (shape.format == RecordingFormat::Gif) {
    return std::make_unique<GifRecorder>(
        shape.aspect, shape.live ? GifTimeline::kLiveMinDelay : GifTimeline::kMinDelay,
        shape.scale);
  }
  return std::make_unique<VideoRecorder>(shape);
}

}  // namespace orbilux
