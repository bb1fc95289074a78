/*
 * Turns pictures shown at given times into a video of constant frame rate and writes it through
 * FFmpeg's muxer into an OutputFile. Each picture is held until the next one arrives, since only
 * then is it known how many frames it fills; EmitUntil then fills, encodes and numbers them. An
 * MP4's frames go through libavcodec's H.264 encoder, a WebM's through Vp9Encoder. Encoder and
 * container open with the first picture, so the retrace rate has to be set before it. Finish emits
 * the last picture's frames and ends the file, and Commit follows it. The first failure is kept
 * and stops further frames.
 */
#include "outputs/video_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/printable_text.h"
#include "outputs/ffmpeg_library.h"
#include "pc/emulated_pc.h"
#include "picture/crt_look.h"

namespace orbilux {
namespace {

// The size of the buffer of both I/O contexts, the muxer's output and its read-back: 64 KB.
constexpr int kIoBufferBytes = 1 << 16;

// A key frame every this many seconds, so that a player can seek.
constexpr int kKeyFrameSeconds = 10;

std::string AvReason(const FfmpegFunctions& av, int code) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  av.av_strerror(code, text.data(), text.size());
  return text.data();
}

int WritePacket(void* opaque, uint8_t* bytes, int count) {
  return static_cast<VideoRecorder*>(opaque)->WriteBytes(bytes, count);
}

int64_t SeekOutput(void* opaque, int64_t offset, int whence) {
  return static_cast<VideoRecorder*>(opaque)->SeekTo(offset, whence);
}

// The muxer's second look at the file (an MP4's index moved to the front)
// reads it through its own context, positioned on its own.
struct ReadBack {
  VideoRecorder* recorder;
  int64_t position;
};

int ReadPacket(void* opaque, uint8_t* bytes, int count) {
  auto* back = static_cast<ReadBack*>(opaque);
  return back->recorder->ReadBytes(back->position, bytes, count);
}

int64_t SeekReadBack(void* opaque, int64_t offset, int whence) {
  auto* back = static_cast<ReadBack*>(opaque);
  // A size query goes to the recorder, which answers with the length written and moves neither its
  // own position nor this one.
  if ((whence & AVSEEK_SIZE) != 0) return back->recorder->SeekTo(0, AVSEEK_SIZE);
  const int64_t base = (whence & ~AVSEEK_FORCE) == SEEK_CUR ? back->position : 0;
  if ((whence & ~AVSEEK_FORCE) == SEEK_END) return AVERROR(EINVAL);
  back->position = base + offset;
  return back->position;
}

int OpenReadBack(AVFormatContext* format, AVIOContext** pb, const char*, int flags,
                 AVDictionary**) {
  // Serves reading alone: the output itself is already attached as the format's pb.
  if ((flags & AVIO_FLAG_WRITE) != 0) return AVERROR(EINVAL);
  auto* recorder = static_cast<VideoRecorder*>(format->opaque);
  const FfmpegFunctions* av_ = &recorder->Av();
  auto* buffer = static_cast<uint8_t*>(av_->av_malloc(kIoBufferBytes));
  // From FFmpeg's allocator, because CloseReadBack frees it with av_free. ReadBack is plain data,
  // so assigning to it below is all the construction it needs.
  auto* back = static_cast<ReadBack*>(av_->av_malloc(sizeof(ReadBack)));
  if (buffer == nullptr || back == nullptr) {
    av_->av_free(buffer);
    av_->av_free(back);
    return AVERROR(ENOMEM);
  }
  *back = ReadBack{recorder, 0};
  *pb = av_->avio_alloc_context(buffer, kIoBufferBytes, 0, back, ReadPacket, nullptr, SeekReadBack);
  if (*pb == nullptr) {
    av_->av_free(buffer);
    av_->av_free(back);
    return AVERROR(ENOMEM);
  }
  return 0;
}

// Undoes OpenReadBack. The ReadBack and the buffer are reached through the context, so the context
// has to go last. The buffer is read from pb because FFmpeg may have replaced the one first passed
// in.
int CloseReadBack(AVFormatContext* format, AVIOContext* pb) {
  if (pb == nullptr) return 0;
  const FfmpegFunctions* av_ = &static_cast<VideoRecorder*>(format->opaque)->Av();
  av_->av_free(pb->opaque);
  av_->av_freep(&pb->buffer);
  av_->avio_context_free(&pb);
  return 0;
}

// The time base of the stream: one frame.
AVRational FrameTime(FrameRate rate) {
  // The rate upside down: 30000/1001 frames a second gives a tick of 1001/30000 of a second, so a
  // frame's number is its timestamp.
  return AVRational{static_cast<int>(rate.denominator), static_cast<int>(rate.numerator)};
}

int64_t KeyFrameInterval(FrameRate rate) {
  // In whole frames, rounded down: 10 * 30000 / 1001 is 299. At least 1, since a rate below one
  // frame in ten seconds would give 0.
  return std::max<int64_t>(1, kKeyFrameSeconds * rate.numerator / rate.denominator);
}

uint8_t ClampByte(double value) {
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

// Prepares the colour tables, so that filling a frame is mostly lookups: planeValues_ gives a
// palette index its byte in each of the three planes, and lookYuv_, for the CRT look, gives a
// channel's value its share of Y, Cb and Cr. The timeline starts at the default refresh rate,
// which SetRetraceRate can replace until the first picture.
VideoRecorder::VideoRecorder(const RecordingShape& shape)
    : shape_(shape),
      timeline_(ToMicroHertz(kDefaultRefreshHz), shape.videoRate),
      held_(std::make_unique<Page>()),
      incoming_(std::make_unique<Page>()) {
  for (size_t i = 0; i < kPalette.size(); ++i) {
    const Rgb& c = kPalette[i];
    if (shape_.format == RecordingFormat::WebM) {
      // GBRP: green, blue, red.
      planeValues_[0][i] = c.g;
      planeValues_[1][i] = c.b;
      planeValues_[2][i] = c.r;
      continue;
    }
    // BT.709, limited range.
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    // Y runs from 16 to 235, Cb and Cr from 16 to 240 around 128. White has y = 1 and becomes 235,
    // 128, 128; pure blue has y = 0.0722 and becomes 32, 240, 118.
    planeValues_[0][i] = ClampByte(16 + 219 * y);
    planeValues_[1][i] = ClampByte(128 + 224 * (b - y) / 1.8556);
    planeValues_[2][i] = ClampByte(128 + 224 * (r - y) / 1.5748);
  }
  if (shape_.look != Look::Crt) return;
  const Size size = CaptureSize(shape_.aspect, shape_.scale);
  const CrtLayout fit = FitCrtPicture(size, {shape_.aspect == PictureAspect::SquarePixels, false});
  // When the CRT layout does not fit the size, crt_ stays null and FillFrame draws plain blocks
  // instead.
  if (!fit.Fits()) return;
  lookPlace_ = fit.layout.place;
  crt_ = std::make_unique<CrtPicture>(lookPlace_.width, fit.rowsPerLine, shape_.monitor);
  // Two rows of RGB, because an MP4's colour planes need a pair of rows at a time. They start
  // black, and LookRow writes just the picture's columns, so the margins stay black.
  lookRows_.assign(static_cast<size_t>(size.width) * 3 * 2, 0);
  // BT.709, limited range, as the palette's colours above.
  constexpr std::array<std::array<double, 3>, 3> kParts = {{
      {219 * 0.2126, 219 * 0.7152, 219 * 0.0722},
      {-224 * 0.2126 / 1.8556, -224 * 0.7152 / 1.8556, 224 * (1 - 0.0722) / 1.8556},
      {224 * (1 - 0.2126) / 1.5748, -224 * 0.7152 / 1.5748, -224 * 0.0722 / 1.5748},
  }};
  // One table for each entry of the matrix: part / 3 is the output (Y, Cb, Cr), part % 3 the
  // channel (R, G, B). Values are fixed point with 16 fraction bits; green at 255 adds 219 *
  // 0.7152 * 65536 = 10264825 to Y.
  for (size_t part = 0; part < 9; ++part) {
    for (int value = 0; value < 256; ++value) {
      lookYuv_[part][static_cast<size_t>(value)] =
          static_cast<int32_t>(std::lround(kParts[part / 3][part % 3] * value / 255.0 * 65536.0));
    }
  }
}

VideoRecorder::~VideoRecorder() { Close(); }

// Frees the encoder and the container, not the output file. It runs in Finish and again in the
// destructor, so it has to bear a second call: format_ is nulled here, and FFmpeg's free functions
// null the pointers they are given. av_ is null when no encoder was ever opened.
void VideoRecorder::Close() {
  if (av_ == nullptr) return;
  if (format_ != nullptr) {
    if (io_ != nullptr) {
      // The buffer the context holds now is the one to free, as FFmpeg may have swapped it. The
      // format was flagged as having custom I/O, so avformat_free_context leaves this context to
      // its owner.
      av_->av_freep(&io_->buffer);
      av_->avio_context_free(&io_);
    }
    av_->avformat_free_context(format_);
    format_ = nullptr;
  }
  vp9_.reset();
  av_->avcodec_free_context(&codec_);
  av_->av_frame_free(&frame_);
  av_->av_packet_free(&packet_);
}

tl::unexpected<Error> VideoRecorder::FailureError() const {
  return tl::unexpected<Error>(Error{ErrorKind::Failure, failure_, failureSignal_});
}

Status VideoRecorder::Outcome() const {
  if (!failure_.empty()) return FailureError();
  return {};
}

// Keeps the first reason, since later failures tend to follow from it. A failure_ that is not
// empty is also the state that stops Present, PresentPage and EmitUntil.
void VideoRecorder::Fail(const std::string& why) {
  if (!failure_.empty()) return;
  // A write that failed says so itself, with the file's name.
  if (output_.Failed()) {
    const Error error = output_.Outcome().error();
    failure_ = error.message;
    failureSignal_ = error.signal;
    return;
  }
  failure_ = "cannot write the recording";
  if (output_.ToStandardOutput()) {
    failure_ += " to standard output";
  } else {
    failure_ += ' ';
    failure_ += PrintablePath(path_);
  }
  failure_ += ": ";
  failure_ += why;
}

void VideoRecorder::FailWith(const char* step, int code) {
  Fail(std::string(step) + ": " + AvReason(*av_, code));
}

// A recording that failed is not committed, even when the output file itself was completed.
Status VideoRecorder::Commit() {
  if (!failure_.empty()) return FailureError();
  return output_.Commit();
}

Result<std::string> VideoRecorder::CommitAsNew(
    const std::function<std::string(int attempt)>& nameFor) {
  if (!failure_.empty()) return FailureError();
  return output_.CommitAsNew(nameFor);
}

// Writes at position_, which SeekTo moves, so that the muxer can go back and patch what it wrote.
// length_ is the furthest byte reached: rewriting 8 bytes at 40 in a file of 1000 leaves it at
// 1000. After a failed write the muxer gets a bare EIO; Fail takes the full reason from output_.
int VideoRecorder::WriteBytes(const uint8_t* bytes, int count) {
  const auto size = static_cast<size_t>(count);
  const bool written =
      output_.Seekable() ? output_.WriteAt(position_, bytes, size) : output_.Write(bytes, size);
  if (!written) return AVERROR(EIO);
  position_ += count;
  length_ = std::max(length_, position_);
  return count;
}

int64_t VideoRecorder::SeekTo(int64_t offset, int whence) {
  if (!output_.Seekable()) return AVERROR(ESPIPE);
  // AVSEEK_FORCE is a flag added to the mode, so it is masked off before the comparisons. SEEK_SET
  // matches none of them and keeps a base of 0.
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return length_;
  int64_t base = 0;
  if (whence == SEEK_CUR) base = position_;
  if (whence == SEEK_END) base = length_;
  if (base + offset < 0) return AVERROR(EINVAL);
  position_ = base + offset;
  return position_;
}

// Reads at the caller's position and advances that one; position_, where the muxer writes next,
// stays put. A short read is passed on as it is, but the end has to be reported as AVERROR_EOF,
// not as 0 bytes.
int VideoRecorder::ReadBytes(int64_t& position, uint8_t* bytes, int count) {
  const int64_t read = output_.ReadAt(position, bytes, static_cast<size_t>(count));
  if (read < 0) return AVERROR(EIO);
  if (read == 0) return AVERROR_EOF;
  position += read;
  return static_cast<int>(read);
}

// Opens the output alone. The encoder and the container wait for the first picture, when the rate
// is settled.
Status VideoRecorder::Open(const std::string& path, OtherFiles others) {
  path_ = path;
  if (Status opened = output_.Open(path, "the recording", others); !opened) {
    failure_ = opened.error().message;
    return opened;
  }
  if (shape_.format == RecordingFormat::Mp4 && !output_.Seekable()) {
    Fail("an MP4 is finished by writing back at its start, so it needs a file");
    return FailureError();
  }
  return Outcome();
}

void VideoRecorder::SetRetraceRate(uint64_t microHz) {
  // Frames are numbered by the timeline, so a new rate after the first picture would shift those
  // already counted; it is ignored.
  if (!started_) timeline_ = VideoTimeline(microHz, shape_.videoRate);
}

// An MP4's encoder settings: the size, the exact rate, one thread (the run's,
// or the capture worker's), H.264's own.
void VideoRecorder::Configure() {
  const Size size = CaptureSize(shape_.aspect, shape_.scale);
  const FrameRate rate = timeline_.Rate();
  codec_->width = size.width;
  codec_->height = size.height;
  codec_->time_base = FrameTime(rate);
  codec_->framerate =
      AVRational{static_cast<int>(rate.numerator), static_cast<int>(rate.denominator)};
  codec_->gop_size = static_cast<int>(KeyFrameInterval(rate));
  codec_->thread_count = 1;
  codec_->pix_fmt = AV_PIX_FMT_YUV420P;
  codec_->colorspace = AVCOL_SPC_BT709;
  codec_->color_primaries = AVCOL_PRI_BT709;
  codec_->color_trc = AVCOL_TRC_BT709;
  codec_->color_range = AVCOL_RANGE_MPEG;
  // The fastest preset, no deblocking to soften the lines, with CABAC
  // back for a file a third smaller at little cost.
  av_->av_opt_set(codec_->priv_data, "preset", "ultrafast", 0);
  av_->av_opt_set(codec_->priv_data, "crf", "16", 0);
  av_->av_opt_set(codec_->priv_data, "x264-params", "threads=1:lookahead-threads=1:cabac=1", 0);
}

// A WebM's stream: what the muxer writes of it (the codec, the size, the
// colours as they are).
void VideoRecorder::DescribeWebm(AVCodecParameters& stream) const {
  const Size size = CaptureSize(shape_.aspect, shape_.scale);
  stream.codec_type = AVMEDIA_TYPE_VIDEO;
  stream.codec_id = AV_CODEC_ID_VP9;
  stream.profile = FF_PROFILE_VP9_1;
  stream.width = size.width;
  stream.height = size.height;
  stream.format = AV_PIX_FMT_GBRP;
  stream.color_space = AVCOL_SPC_RGB;
  stream.color_range = AVCOL_RANGE_JPEG;
  stream.sample_aspect_ratio = AVRational{0, 1};
}

// Runs once, at the first picture or, when there was none, in Finish. For an MP4 the order
// matters: the container comes before avcodec_open2, because its format decides whether the
// encoder needs the global header flag, and the encoder is open before OpenContainer copies its
// parameters into the stream. What a failed step leaves behind is freed by Close.
Status VideoRecorder::OpenEncoder() {
  std::string why;
  av_ = Ffmpeg(why);
  if (av_ == nullptr) {
    Fail(why);
    return FailureError();
  }
  // What fails is said in the run's own one line; the libraries say nothing.
  av_->av_log_set_level(AV_LOG_QUIET);
  const bool webm = shape_.format == RecordingFormat::WebM;
  if (webm) {
    // Needed by the plain path alone, which compares pages to skip unchanged rows; the CRT look
    // draws its whole picture again.
    if (!crt_) shownPage_ = std::make_unique<Page>();
    vp9_ = std::make_unique<Vp9Encoder>();
    if (Status opened = vp9_->Open(CaptureSize(shape_.aspect, shape_.scale), timeline_.Rate());
        !opened) {
      Fail(opened.error().message);
      return FailureError();
    }
  } else if (Status made = MakeH264Encoder(); !made) {
    return made;
  }
  packet_ = av_->av_packet_alloc();
  if (packet_ == nullptr) {
    Fail("out of memory");
    return FailureError();
  }
  if (const int made =
          av_->avformat_alloc_output_context2(&format_, nullptr, webm ? "webm" : "mp4", nullptr);
      made < 0) {
    FailWith("cannot make the container", made);
    return FailureError();
  }
  if (webm) return OpenContainer();
  if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (const int opened = av_->avcodec_open2(codec_, codec_->codec, nullptr); opened < 0) {
    FailWith("cannot start the encoder", opened);
    return FailureError();
  }
  if (Status opened = OpenContainer(); !opened) return opened;
  return MakeH264Frame();
}

Status VideoRecorder::MakeH264Encoder() {
  const AVCodec* encoder = av_->avcodec_find_encoder_by_name("libx264");
  if (encoder == nullptr) {
    Fail("this build has no H.264 encoder");
    return FailureError();
  }
  codec_ = av_->avcodec_alloc_context3(encoder);
  frame_ = av_->av_frame_alloc();
  if (codec_ == nullptr || frame_ == nullptr) {
    Fail("out of memory");
    return FailureError();
  }
  Configure();
  return {};
}

// Needs the opened encoder's settings. The 0 lets FFmpeg choose the alignment, so rows can be
// padded and the fill code has to step by linesize, not by width.
Status VideoRecorder::MakeH264Frame() {
  frame_->format = codec_->pix_fmt;
  frame_->width = codec_->width;
  frame_->height = codec_->height;
  frame_->color_range = codec_->color_range;
  frame_->colorspace = codec_->colorspace;
  if (const int got = av_->av_frame_get_buffer(frame_, 0); got < 0) {
    FailWith("cannot make a frame", got);
    return FailureError();
  }
  return {};
}

// The stream, the muxer's output through this recorder, and the header.
Status VideoRecorder::OpenContainer() {
  stream_ = av_->avformat_new_stream(format_, nullptr);
  auto* buffer = static_cast<uint8_t*>(av_->av_malloc(kIoBufferBytes));
  // The stream belongs to format_, but the buffer is this function's to free until the I/O context
  // takes it; from then on Close frees it through io_.
  if (stream_ == nullptr || buffer == nullptr) {
    av_->av_free(buffer);
    Fail("out of memory");
    return FailureError();
  }
  const FrameRate rate = timeline_.Rate();
  stream_->time_base = FrameTime(rate);
  stream_->avg_frame_rate =
      AVRational{static_cast<int>(rate.numerator), static_cast<int>(rate.denominator)};
  stream_->r_frame_rate = stream_->avg_frame_rate;
  // codec_ exists for an MP4 only. A WebM's frames do not come from libavcodec, so its stream is
  // described by hand.
  if (codec_ != nullptr) {
    av_->avcodec_parameters_from_context(stream_->codecpar, codec_);
  } else {
    DescribeWebm(*stream_->codecpar);
  }

  // The recorder is the opaque pointer, through which the callbacks reach WriteBytes and SeekTo.
  // Where the output cannot seek, there is no seek callback and seekable is 0, so the muxer does
  // not try to patch earlier bytes.
  io_ = av_->avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, WritePacket,
                                output_.Seekable() ? SeekOutput : nullptr);
  if (io_ == nullptr) {
    av_->av_free(buffer);
    Fail("out of memory");
    return FailureError();
  }
  io_->seekable = output_.Seekable() ? AVIO_SEEKABLE_NORMAL : 0;
  format_->pb = io_;
  // Custom I/O leaves io_ for Close to free. The bit-exact flag keeps varying data, such as the
  // library's version, out of the file.
  format_->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
  format_->opaque = this;
  // With faststart the MP4 muxer opens its file a second time, for reading, while it writes the
  // trailer. These callbacks hand it the recorder's own output, found through format_->opaque,
  // instead of a file opened by name.
  format_->io_open = OpenReadBack;
  format_->io_close2 = CloseReadBack;

  AVDictionary* muxing = nullptr;
  if (shape_.format == RecordingFormat::Mp4) av_->av_dict_set(&muxing, "movflags", "+faststart", 0);
  // Writing the header can change stream_->time_base, so packets are rescaled to the value it
  // holds afterwards, not to one frame.
  const int written = av_->avformat_write_header(format_, &muxing);
  av_->av_dict_free(&muxing);
  if (written < 0) {
    FailWith("cannot start the file", written);
    return FailureError();
  }
  return {};
}

void VideoRecorder::Present(const Picture& picture, int64_t nanos) {
  if (!output_.IsOpen() || !failure_.empty()) return;
  picture.WithoutCursor().CopyPixels(*incoming_);
  TakeIncoming(nanos);
}

// Swaps pages instead of copying: the caller gets the recorder's spare page back, with old
// content, to draw over. `shown` must hold a page.
void VideoRecorder::PresentPage(std::unique_ptr<Page>& shown, int64_t nanos) {
  if (!output_.IsOpen() || !failure_.empty()) return;
  std::swap(incoming_, shown);
  TakeIncoming(nanos);
}

// The held picture fills every frame before the retrace of the new one; a
// picture shown in the same retrace as the one before replaces it.
void VideoRecorder::TakeIncoming(int64_t nanos) {
  if (!started_) {
    // Set before the encoder opens, so that a failed opening is not tried again. The first picture
    // emits nothing yet, as its length is unknown.
    started_ = true;
    firstNanos_ = nanos;
    if (!OpenEncoder()) return;
  } else {
    heldRetrace_ = timeline_.RetraceAt(nanos - firstNanos_);
    EmitUntil(std::max(emitted_, timeline_.FramesBefore(heldRetrace_)));
  }
  // The same picture again keeps the frame made of it.
  const bool same = filled_ && *incoming_ == *held_;
  std::swap(held_, incoming_);
  filled_ = same;
}

// `frames` is the total to reach, not a number to add. With 5 emitted and 8 asked for, a new
// picture becomes frames 5, 6 and 7: the first is filled and encoded, and in a WebM the other two
// are mere repeats.
void VideoRecorder::EmitUntil(uint64_t frames) {
  bool repeat = filled_;
  while (emitted_ < frames && failure_.empty()) {
    if (!filled_) {
      // The H.264 encoder may still refer to the last frame's buffers. Making the frame writable
      // gives it its own copy first, with the old pixels, which FillLookFrame counts on. A WebM
      // has no frame_.
      if (frame_ != nullptr) {
        if (const int writable = av_->av_frame_make_writable(frame_); writable < 0) {
          FailWith("cannot make a frame", writable);
          return;
        }
      }
      FillFrame();
      filled_ = true;
      repeat = false;
    }
    if (repeat && vp9_) {
      ShowAgain();
    } else if (vp9_) {
      EncodeWebm();
    } else {
      // A repeat in an MP4 is the same frame sent again with the next number as its timestamp.
      frame_->pts = static_cast<int64_t>(emitted_);
      Encode(frame_);
    }
    repeat = true;
    ++emitted_;
  }
}

Vp9Plane VideoRecorder::PlaneOf(int plane) const {
  if (vp9_) return vp9_->Plane(plane);
  return {frame_->data[plane], frame_->linesize[plane]};
}

// Each plane holds the picture (ShapeCapture), every pixel a block of its
// colour's value; a 4:2:0 colour plane at half the scale. A picture row that
// shows the same page row as the one above is a copy of it.
void VideoRecorder::FillFrame() {
  if (crt_) {
    FillLookFrame();
    return;
  }
  const int height = PictureHeight(shape_.aspect);
  const int scale = shape_.scale;
  // A WebM's frame keeps what it held: the page rows the frame shows
  // already are left as they are.
  const bool keep = shownPage_ && shownPageFilled_;
  std::array<bool, kPixelHeight> same{};
  if (keep) {
    // Whole page rows are compared, since several picture rows can show the same one; each of them
    // is then skipped or drawn alike.
    for (int pageRow = 0; pageRow < kPixelHeight; ++pageRow) {
      const ptrdiff_t at = static_cast<ptrdiff_t>(pageRow) * kPixelWidth;
      same[static_cast<size_t>(pageRow)] =
          std::memcmp(held_->data() + at, shownPage_->data() + at, kPixelWidth) == 0;
    }
  }
  for (int plane = 0; plane < 3; ++plane) {
    // At a scale of 4 a page pixel is a 4x4 block in Y and a 2x2 block in Cb and Cr. The halving
    // is exact for an even scale only.
    const bool half = shape_.format == RecordingFormat::Mp4 && plane > 0;
    const int block = half ? scale / 2 : scale;
    const size_t rowBytes = static_cast<size_t>(kPixelWidth * block);
    const std::array<uint8_t, 16>& values = planeValues_[static_cast<size_t>(plane)];
    const Vp9Plane planeOf = PlaneOf(plane);
    uint8_t* data = planeOf.data;
    const ptrdiff_t stride = planeOf.stride;
    int lastPageRow = -1;
    const uint8_t* lastRow = nullptr;
    for (int row = 0; row < height; ++row) {
      const int pageRow = PageRowOf(row, shape_.aspect);
      if (keep && same[static_cast<size_t>(pageRow)]) continue;
      uint8_t* first = data + static_cast<ptrdiff_t>(row) * block * stride;
      // lastRow points into the plane being filled, at a row already drawn there, so both it and
      // lastPageRow start afresh for each plane.
      if (pageRow == lastPageRow) {
        std::memcpy(first, lastRow, rowBytes);
      } else {
        const uint8_t* page = held_->data() + static_cast<ptrdiff_t>(pageRow) * kPixelWidth;
        // The mask keeps any page byte within the 16 palette values. For a block of 1 the first
        // line is complete after this loop.
        if (block == 1) {
          for (int x = 0; x < kPixelWidth; ++x) first[x] = values[page[x] & 15];
        } else {
          for (int x = 0; x < kPixelWidth; ++x) {
            const uint8_t value = values[page[x] & 15];
            for (int k = 0; k < block; ++k) first[x * block + k] = value;
          }
        }
      }
      for (int copy = 1; copy < block; ++copy) std::memcpy(first + copy * stride, first, rowBytes);
      lastPageRow = pageRow;
      lastRow = first;
    }
  }
  // From here on the planes show held_, so this is the page the next call has to compare with.
  if (shownPage_) {
    *shownPage_ = *held_;
    shownPageFilled_ = true;
  }
}

// A VP9 frame that shows the last one again, decoding nothing: the frame
// header alone (profile 1, show_existing_frame, reference slot 0, which every
// frame the real-time encoder makes refreshes).
void VideoRecorder::ShowAgain() {
  static uint8_t header[1] = {0xA8};
  packet_->data = header;
  packet_->size = 1;
  packet_->pts = packet_->dts = static_cast<int64_t>(emitted_);
  // Not a key frame: it leans on the frame before it, so a seek must not land here.
  packet_->flags = 0;
  WriteFrame();
}

// A key frame every kKeyFrameSeconds of video, so that a player can seek.
void VideoRecorder::EncodeWebm() {
  // A key frame can fall due among repeats, which are not encoded, so the next frame that is
  // encoded takes its place and the interval counts from there. With an interval of 700 and
  // repeats from 690 to 720, frame 721 becomes the key frame and the next is due at 1421.
  const bool key = emitted_ >= nextKeyFrame_;
  if (key) nextKeyFrame_ = emitted_ + static_cast<uint64_t>(KeyFrameInterval(timeline_.Rate()));
  if (Status encoded = vp9_->Encode(static_cast<int64_t>(emitted_), key); !encoded) {
    Fail(encoded.error().message);
    return;
  }
  Vp9Packet out;
  while (failure_.empty() && vp9_->NextPacket(out)) {
    // The cast is there because AVPacket's data pointer is not const; the bytes remain the
    // encoder's.
    packet_->data = const_cast<uint8_t*>(out.data);
    packet_->size = static_cast<int>(out.size);
    packet_->pts = packet_->dts = out.pts;
    packet_->flags = out.key ? AV_PKT_FLAG_KEY : 0;
    WriteFrame();
  }
}

// The packet's bytes stay the caller's: the muxer copies what it keeps.
void VideoRecorder::WriteFrame() {
  // Still counted in frames, like pts and dts; the rescale converts all three. A WebM's stream
  // counts milliseconds, so at 50 frames a second frame 3 moves from 3 to 60 and its duration from
  // 1 to 20.
  packet_->duration = 1;
  // A packet without a buffer reference is what makes av_interleaved_write_frame copy the data.
  // The call hands the packet back blank, so its fields are set again for each frame.
  packet_->buf = nullptr;
  av_->av_packet_rescale_ts(packet_, FrameTime(timeline_.Rate()), stream_->time_base);
  packet_->stream_index = stream_->index;
  if (const int written = av_->av_interleaved_write_frame(format_, packet_); written < 0)
    FailWith("cannot write a frame", written);
}

// Renders one row of the video frame into the picture's columns of `rgb`, three bytes a pixel. A
// row above or below the picture turns those columns black, which also clears what the buffer held
// from an earlier row; the columns beside them are not touched.
void VideoRecorder::LookRow(int row, uint8_t* rgb) {
  const int lookRow = row - lookPlace_.y;
  uint8_t* at = rgb + static_cast<ptrdiff_t>(lookPlace_.x) * 3;
  const auto bytes = static_cast<size_t>(lookPlace_.width) * 3;
  if (lookRow < 0 || lookRow >= crt_->Height()) {
    std::memset(at, 0, bytes);
    return;
  }
  crt_->RenderRow(std::span<const uint8_t, kPixelCount>(held_->data(), kPixelCount), lookRow,
                  std::span<uint8_t>(at, bytes));
}

// A WebM's planes take each row's channels as they are. An MP4's Y is each
// pixel's; its Cb and Cr those of the mean of each 2x2 block.
void VideoRecorder::FillLookFrame() {
  const Size size = CaptureSize(shape_.aspect, shape_.scale);
  const int width = size.width;
  const int height = size.height;
  uint8_t* top = lookRows_.data();
  // The black around the picture is written once: a frame made writable
  // again keeps it. After that only the picture's rows and columns, to whole
  // 2x2 blocks.
  int fromRow = 0, toRow = height, fromX = 0, toX = width;
  // The bounds are rounded outwards to even numbers, so that colour blocks on the picture's edge
  // are redrawn whole: a picture on rows 5 to 14 redraws rows 4 to 15.
  if (lookFramed_) {
    fromRow = lookPlace_.y & ~1;
    toRow = std::min(height, (lookPlace_.y + lookPlace_.height + 1) & ~1);
    fromX = lookPlace_.x & ~1;
    toX = std::min(width, (lookPlace_.x + lookPlace_.width + 1) & ~1);
  }
  lookFramed_ = true;
  if (shape_.format == RecordingFormat::WebM) {
    for (int row = fromRow; row < toRow; ++row) {
      LookRow(row, top);
      // GBRP: green, blue, red.
      const Vp9Plane gp = PlaneOf(0), bp = PlaneOf(1), rp = PlaneOf(2);
      uint8_t* g = gp.data + static_cast<ptrdiff_t>(row) * gp.stride;
      uint8_t* b = bp.data + static_cast<ptrdiff_t>(row) * bp.stride;
      uint8_t* r = rp.data + static_cast<ptrdiff_t>(row) * rp.stride;
      for (int x = fromX; x < toX; ++x) {
        const uint8_t* pixel = top + static_cast<ptrdiff_t>(x) * 3;
        r[x] = pixel[0];
        g[x] = pixel[1];
        b[x] = pixel[2];
      }
    }
    return;
  }
  FillLookMp4(fromRow, toRow, fromX, toX);
}

// Takes two rows at a time, as one Cb and one Cr byte cover 2x2 pixels. fromRow and fromX have to
// be even, as FillLookFrame makes them, for row / 2 and x / 2 to name the right block.
void VideoRecorder::FillLookMp4(int fromRow, int toRow, int fromX, int toX) {
  uint8_t* top = lookRows_.data();
  uint8_t* bottom = top + static_cast<ptrdiff_t>(frame_->width) * 3;
  const auto& t = lookYuv_;
  // 16 << 16 is Y's offset and 1 << 15 one half, so that the shift rounds to the nearest. White
  // adds up to 219 * 65536 in the tables and comes out as 235.
  const auto luma = [&t](const uint8_t* p) {
    return static_cast<uint8_t>(
        std::clamp((t[0][p[0]] + t[1][p[1]] + t[2][p[2]] + (16 << 16) + (1 << 15)) >> 16, 0, 255));
  };
  for (int row = fromRow; row + 1 < toRow; row += 2) {
    LookRow(row, top);
    LookRow(row + 1, bottom);
    uint8_t* y0 = frame_->data[0] + static_cast<ptrdiff_t>(row) * frame_->linesize[0];
    uint8_t* y1 = y0 + frame_->linesize[0];
    uint8_t* cb = frame_->data[1] + static_cast<ptrdiff_t>(row / 2) * frame_->linesize[1];
    uint8_t* cr = frame_->data[2] + static_cast<ptrdiff_t>(row / 2) * frame_->linesize[2];
    for (int x = fromX; x + 1 < toX; x += 2) {
      const uint8_t* block[4] = {
          top + static_cast<ptrdiff_t>(x) * 3, top + static_cast<ptrdiff_t>(x + 1) * 3,
          bottom + static_cast<ptrdiff_t>(x) * 3, bottom + static_cast<ptrdiff_t>(x + 1) * 3};
      y0[x] = luma(block[0]);
      y0[x + 1] = luma(block[1]);
      y1[x] = luma(block[2]);
      y1[x + 1] = luma(block[3]);
      // The four pixels are summed without dividing, so the offset of 128 counts four times and
      // the final shift is 18: 16 fraction bits and 2 for the mean. 1 << 17 is one half at that
      // scale. A grey or black block adds about nothing and gives 128.
      int32_t u = (4 * 128 << 16) + (1 << 17);
      int32_t v = u;
      for (const uint8_t* p : block) {
        u += t[3][p[0]] + t[4][p[1]] + t[5][p[2]];
        v += t[6][p[0]] + t[7][p[1]] + t[8][p[2]];
      }
      cb[x / 2] = static_cast<uint8_t>(std::clamp(u >> 18, 0, 255));
      cr[x / 2] = static_cast<uint8_t>(std::clamp(v >> 18, 0, 255));
    }
  }
}

// Sends one frame, or null to flush, and then takes every packet that is ready. The encoder may
// hold frames back, so a frame can yield no packet or several. EAGAIN means that it wants more
// input, AVERROR_EOF that the flush is complete. Draining each time keeps the next send from being
// refused.
void VideoRecorder::Encode(const AVFrame* frame) {
  if (const int sent = av_->avcodec_send_frame(codec_, frame); sent < 0) {
    FailWith("cannot encode a frame", sent);
    return;
  }
  for (;;) {
    const int received = av_->avcodec_receive_packet(codec_, packet_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
    if (received < 0) {
      FailWith("cannot encode a frame", received);
      return;
    }
    // These packets own their buffers, which av_interleaved_write_frame takes over. WriteFrame
    // would clear packet_->buf and lose that reference, so it does not serve here.
    av_->av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    const int written = av_->av_interleaved_write_frame(format_, packet_);
    if (written < 0) {
      FailWith("cannot write a frame", written);
      return;
    }
  }
}

// The last picture lasts until the end; one shown at the end itself (the
// farewell) gets a frame of its own, so that the last frame is what the run
// ended with, as the screenshot shows it.
Status VideoRecorder::Finish(int64_t nanos) {
  if (!output_.IsOpen()) return Outcome();
  if (!started_ && failure_.empty()) {
    // Nothing was ever shown: one black frame.
    started_ = true;
    firstNanos_ = nanos;
    if (OpenEncoder()) std::swap(held_, incoming_);
  }
  if (failure_.empty()) EmitUntil(timeline_.FramesAtEnd(nanos - firstNanos_, heldRetrace_));
  // Null makes the H.264 encoder give up the frames it still holds; their packets have to be
  // written before the trailer.
  if (failure_.empty() && codec_ != nullptr) Encode(nullptr);
  if (failure_.empty()) {
    if (const int ended = av_->av_write_trailer(format_); ended < 0)
      FailWith("cannot end the file", ended);
  }
  // The last bytes may still sit in the I/O buffer, which Close frees, so they are flushed first.
  if (failure_.empty() && io_ != nullptr) av_->avio_flush(io_);
  // Close and the output's Finish run after a failure too, so the encoder's memory is released
  // either way.
  Close();
  const Status finished = output_.Finish();
  // An earlier failure takes precedence. A new one is stored and not just returned, so that Commit
  // refuses as well.
  if (failure_.empty() && !finished) {
    failure_ = finished.error().message;
    failureSignal_ = finished.error().signal;
  }
  return Outcome();
}

}  // namespace orbilux
