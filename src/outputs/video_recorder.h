// A recording as a video file, muxed by FFmpeg's libavformat: one frame per
// retrace of the run at exact times (VideoTimeline), each the picture last
// shown by then.
//
// - WebM: VP9, lossless, with libvpx itself (Vp9Encoder, which codes only the
//   blocks that changed), its planes the palette's red, green and blue as
//   they are, so every decoded frame is the screenshot of its retrace, pixel
//   for pixel.
//   With the CRT look (RecordingShape::look) the frames are the look's
//   screenshots (EncodeCrtPng), in colour, the same pixels.
// - MP4: H.264 in 4:2:0 (yuv420p, BT.709, limited range), its index at the
//   front ("faststart"), with libavcodec's x264, so that phones, browsers and messaging apps play
//   it as it arrives. At an even scale each picture pixel is whole colour samples, so a line one
//   pixel wide keeps its colour.
//
// A regular file is written as a temporary file beside it (OutputFile) that
// the muxer may seek in and read back; standard output, a device or a pipe
// takes a WebM as a stream (an MP4 needs a file).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/error.h"
#include "keys/output_file.h"
#include "outputs/recording.h"
#include "outputs/video_timeline.h"
#include "outputs/vp9_encoder.h"
#include "pc/screen.h"
#include "picture/picture.h"
#include "picture/picture_fit.h"

struct AVCodecContext;
struct AVCodecParameters;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;

namespace orbilux {

class CrtPicture;
struct FfmpegFunctions;

class VideoRecorder final : public Recording {
 public:
  explicit VideoRecorder(const RecordingShape& shape);
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;
  ~VideoRecorder() override;

  // True when the frames have the CRT look: it was asked for and the size
  // holds it.
  bool Looked() const { return crt_ != nullptr; }

  // Opens the file; the encoder starts with the first picture.
  Status Open(const std::string& path, OtherFiles others = OtherFiles::WriteInPlace) override;
  void SetRetraceRate(uint64_t microHz) override;
  void Present(const Picture& picture, int64_t nanos) override;
  void PresentPage(std::unique_ptr<Page>& shown, int64_t nanos) override;
  bool ToStandardOutput() const override { return output_.ToStandardOutput(); }
  bool Failed() const override { return !failure_.empty(); }
  Status Finish(int64_t nanos) override;
  Status Commit() override;
  Result<std::string> CommitAsNew(const std::function<std::string(int attempt)>& nameFor) override;

  // Frames written so far.
  uint64_t Frames() const { return emitted_; }
  FrameRate Rate() const { return timeline_.Rate(); }

  // FFmpeg's functions, once the encoder has started.
  const FfmpegFunctions& Av() const { return *av_; }

  // The muxer's callbacks.
  int WriteBytes(const uint8_t* bytes, int count);
  int64_t SeekTo(int64_t offset, int whence);
  int ReadBytes(int64_t& position, uint8_t* bytes, int count);

 private:
  Status OpenEncoder();
  // An MP4's encoder, set (Configure), not yet opened; its frame, once it is.
  Status MakeH264Encoder();
  Status MakeH264Frame();
  // An MP4's encoder settings; a WebM's stream as Vp9Encoder writes it.
  void Configure();
  void DescribeWebm(AVCodecParameters& stream) const;
  Status OpenContainer();
  void TakeIncoming(int64_t nanos);
  // Writes the held picture until the video holds `frames` frames.
  void EmitUntil(uint64_t frames);
  void FillFrame();
  // Plane `plane` of the frame the encoder takes next.
  Vp9Plane PlaneOf(int plane) const;
  // The frame with the CRT look: its rows rendered (CrtPicture::RenderRow)
  // and put in the planes.
  void FillLookFrame();
  // An MP4's planes of frame rows [fromRow, toRow), columns [fromX, toX),
  // both even.
  void FillLookMp4(int fromRow, int toRow, int fromX, int toX);
  // Frame row `row`, red, green and blue, the look's picture in its place.
  void LookRow(int row, uint8_t* rgb);
  // Sends `frame` (nullptr: the end) and writes the packets that come out.
  void Encode(const AVFrame* frame);
  // Encodes the WebM's frame as frame `emitted_` and writes its packet.
  void EncodeWebm();
  // Writes packet_, its times in frames.
  void WriteFrame();
  void ShowAgain();
  // Keeps the first reason the file is incomplete.
  void Fail(const std::string& why);
  void FailWith(const char* step, int code);
  tl::unexpected<Error> FailureError() const;
  Status Outcome() const;
  void Close();

  RecordingShape shape_;
  VideoTimeline timeline_;  // at 70 Hz until told the run's rate
  std::string path_;
  OutputFile output_;
  std::string failure_;
  int failureSignal_ = 0;

  const FfmpegFunctions* av_ = nullptr;
  AVFormatContext* format_ = nullptr;
  std::unique_ptr<Vp9Encoder> vp9_;  // a WebM's
  AVCodecContext* codec_ = nullptr;  // an MP4's
  uint64_t nextKeyFrame_ = 0;        // a WebM's next frame to be a key frame
  AVStream* stream_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int64_t position_ = 0;  // where the muxer writes next
  int64_t length_ = 0;    // the file's length so far

  // The planes' values of each colour: red, green and blue for a WebM;
  // Y, Cb and Cr for an MP4.
  std::array<std::array<uint8_t, 16>, 3> planeValues_{};
  // The CRT look where the frame holds it: its picture, its place, two
  // frame rows of red, green and blue (black around the picture), and for an
  // MP4 each channel value's part of Y, Cb and Cr (red, green, blue each) in
  // 16.16 fixed point.
  std::unique_ptr<CrtPicture> crt_;
  PixelRect lookPlace_;
  std::vector<uint8_t> lookRows_;
  bool lookFramed_ = false;  // the frame holds the black around the picture
  std::array<std::array<int32_t, 256>, 9> lookYuv_{};
  std::unique_ptr<Page> held_, incoming_;
  // A WebM's (without the look): the page its frame shows, once filled.
  std::unique_ptr<Page> shownPage_;
  bool shownPageFilled_ = false;
  bool started_ = false;
  bool filled_ = false;  // the frame holds the held picture already
  int64_t firstNanos_ = 0;
  uint64_t heldRetrace_ = 0;  // the retrace the held picture was shown at
  uint64_t emitted_ = 0;
};

}  // namespace orbilux
