/*
 * Writes an animated GIF one picture behind what it is given. A new picture lands in incoming_,
 * the timeline decides whether the held one is now emitted, and the two pages swap. Emitting
 * compares the held page with the canvas, and the changed rectangle is compressed and passed
 * through the GIF library, whose output callback feeds the file or the sink. Open comes first,
 * Finish emits the last held picture and closes, and committing follows. The first failure is kept
 * and stops further frames.
 */
#include "outputs/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/printable_text.h"
#include "picture/palette.h"

namespace orbilux {

// With a shortest delay of 2, pictures at 10, 11 and 13 return 0, 0 and 3: the one from 11
// replaces the first but keeps its start at 10, and is emitted with delay 3 when the one from 13
// arrives.
int64_t GifTimeline::Present(int64_t hundredth) {
  if (!holding_) {
    holding_ = true;
    start_ = hundredth;
    return 0;
  }
  const int64_t delay = hundredth - start_;
  if (delay < minDelay_) return 0;
  start_ = hundredth;
  return delay;
}

// A last picture shown for less than the shortest delay is stretched to it.
int64_t GifTimeline::Finish(int64_t hundredth) const {
  return std::max(minDelay_, hundredth - start_);
}

// Adding half a hundredth rounds to the nearest: 14,999,999 ns gives 1 and 15,000,000 gives 2.
// Rounding the clock and not each delay keeps rounding errors from adding up.
int64_t HundredthOf(int64_t nanos) { return (nanos + 5'000'000) / 10'000'000; }

// Any count other than `length` tells the GIF library that the write failed. The exact reason is
// stored first, so WriteFailure, called later with the library's general one, leaves it in place.
int GifRecorderOutput(GifFileType* gif, const uint8_t* bytes, int length) {
  auto* recorder = static_cast<GifRecorder*>(gif->UserData);
  if (recorder->sink_ != nullptr) {
    const Status kept =
        recorder->sink_->Write(std::span<const uint8_t>(bytes, static_cast<size_t>(length)));
    if (kept) return length;
    if (recorder->failure_.empty()) recorder->failure_ = kept.error().message;
    return 0;
  }
  if (!recorder->output_.Write(bytes, static_cast<size_t>(length))) {
    if (recorder->failure_.empty()) {
      const Error error = recorder->output_.Outcome().error();
      recorder->failure_ = error.message;
      recorder->failureSignal_ = error.signal;
    }
    return 0;
  }
  return length;
}

namespace {

// GifErrorString returns null for a code it does not know.
const char* GifReason(int code) {
  const char* reason = GifErrorString(code);
  return reason != nullptr ? reason : "GIF encoder failure";
}

int GifOutput(GifFileType* gif, const GifByteType* bytes, int length) {
  return GifRecorderOutput(gif, bytes, length);
}

}  // namespace

// The row, pages and compression buffer are made here so that presenting need not allocate. The
// compressor's room grows with the square of the scale, as a frame's pixels do.
GifRecorder::GifRecorder(PictureAspect aspect, int64_t minDelay, int scale)
    : aspect_(aspect),
      scale_(scale),
      wideRow_(static_cast<size_t>(kPixelWidth * scale)),
      timeline_(minDelay),
      held_(std::make_unique<Page>()),
      incoming_(std::make_unique<Page>()),
      canvas_(std::make_unique<ChangeTracker>()),
      lzw_(static_cast<size_t>(kLargestPictureCount) * static_cast<size_t>(scale * scale)) {}

// gif_ is still set only when Finish has not run. Closing writes the GIF's end through
// GifRecorderOutput, which can still use output_ because members are destroyed after this body; a
// sink must still exist too.
GifRecorder::~GifRecorder() {
  if (gif_ != nullptr) {
    int error = 0;
    EGifCloseFile(gif_, &error);
  }
}

tl::unexpected<Error> GifRecorder::FailureError() const {
  return tl::unexpected<Error>(Error{ErrorKind::Failure, failure_, failureSignal_});
}

tl::unexpected<Error> GifRecorder::WriteFailure(const char* what) {
  if (failure_.empty()) {
    failure_ = "cannot write the recording";
    if (sink_ == nullptr && output_.ToStandardOutput()) {
      failure_ += " to standard output";
    } else if (sink_ == nullptr) {
      failure_ += ' ';
      failure_ += PrintablePath(path_);
    }
    failure_ += ": ";
    failure_ += what;
  }
  return FailureError();
}

Status GifRecorder::Outcome() const {
  if (!failure_.empty()) return FailureError();
  return {};
}

Status GifRecorder::Commit() {
  // An incomplete recording is not put in place of the named file.
  if (!failure_.empty()) return FailureError();
  return output_.Commit();
}

Result<std::string> GifRecorder::CommitAsNew(
    const std::function<std::string(int attempt)>& nameFor) {
  if (!failure_.empty()) return FailureError();
  return output_.CommitAsNew(nameFor);
}

Status GifRecorder::Open(const std::string& path, OtherFiles others) {
  path_ = path;
  if (Status opened = output_.Open(path, "the recording", others); !opened) {
    failure_ = opened.error().message;
    return opened;
  }
  return WriteHeader();
}

Status GifRecorder::Open(ByteSink& sink) {
  sink_ = &sink;
  return WriteHeader();
}

Status GifRecorder::WriteHeader() {
  int error = 0;
  gif_ = EGifOpen(this, GifOutput, &error);
  if (gif_ == nullptr) return WriteFailure(GifReason(error));
  // Selects GIF89a, the version that has the graphics control and application extensions used
  // here.
  EGifSetGifVersion(gif_, true);

  std::array<GifColorType, 16> colours = MapPalette<GifColorType>([](const Rgb& c) {
    return GifColorType{c.r, c.g, c.b};
  });
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  if (map == nullptr) return WriteFailure("out of memory");
  const Size size = CaptureSize(aspect_, scale_);
  const int described = EGifPutScreenDesc(gif_, size.width, size.height, 4, 0, map);
  // The library keeps its own copy of the map, so this one is freed before the result is checked
  // and neither path leaks it.
  GifFreeMapObject(map);
  if (described == GIF_ERROR) return WriteFailure(GifReason(gif_->Error));

  // NETSCAPE2.0: loop for ever.
  static constexpr GifByteType kLoopForever[3] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    return WriteFailure(GifReason(gif_->Error));
  }
  return {};
}

void GifRecorder::Present(const Picture& picture, int64_t nanos) {
  if (gif_ == nullptr || !failure_.empty()) return;
  picture.WithoutCursor().CopyPixels(*incoming_);
  TakeIncoming(nanos);
}

void GifRecorder::PresentPage(std::unique_ptr<Page>& shown, int64_t nanos) {
  if (gif_ == nullptr || !failure_.empty()) return;
  std::swap(incoming_, shown);
  TakeIncoming(nanos);
}

void GifRecorder::TakeIncoming(int64_t nanos) {
  const int64_t delay = timeline_.Present(HundredthOf(nanos));
  // Emit writes held_, so it must come before the swap. The first picture gives a delay of 0 and
  // is only held.
  if (delay > 0) Emit(delay);
  std::swap(held_, incoming_);
}

// Writes the held image as the part that differs from what the GIF shows so
// far (all of it the first time); later frames are drawn over earlier ones.
// An image that differs nowhere is one pixel, as it is. The rectangle is
// found on the page and widened to the picture rows that show its rows.
void GifRecorder::Emit(int64_t delay) {
  PixelRect changed{0, 0, 1, 1};
  // Update must come before PutFrame, which takes its pixels from canvas_->Last() and not from
  // held_.
  if (canvas_->Update(*held_)) changed = canvas_->Bounds();
  // At 4:3 the picture has more rows than the page, so both ends are mapped and the height is
  // counted between them.
  const int pictureTop = FirstPictureRowOf(changed.y, aspect_);
  const int pictureBottom = LastPictureRowOf(changed.y + changed.height - 1, aspect_);

  // A delay is 16 bits; longer ones go on in unchanged one-pixel frames.
  constexpr int64_t kMaxDelay = 65535;
  PutFrame(changed.x, pictureTop, changed.width, pictureBottom - pictureTop + 1,
           static_cast<int>(std::min(delay, kMaxDelay)));
  // A delay of 70000 becomes a frame of 65535 and one of 4465; exactly 65535 needs no second
  // frame.
  for (delay -= kMaxDelay; delay > 0; delay -= kMaxDelay) {
    PutFrame(0, 0, 1, 1, static_cast<int>(std::min(delay, kMaxDelay)));
  }
}

// One frame of the picture rows top .. top + height - 1, columns left ..
// left + width - 1, drawn from what the GIF shows, each pixel a block of the
// scale.
void GifRecorder::PutFrame(int left, int top, int width, int height, int delay) {
  if (!failure_.empty()) return;
  GraphicsControlBlock control{};
  // Each frame must stay on screen beneath the next, because later frames hold only the rectangle
  // that changed.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  // The null colour map makes the frame use the one written with the screen description.
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR ||
      EGifPutImageDesc(gif_, left * scale_, top * scale_, width * scale_, height * scale_, false,
                       nullptr) == GIF_ERROR) {
    WriteFailure(GifReason(gif_->Error));
    return;
  }
  lzw_.Begin();
  for (int y = top; y < top + height; ++y) {
    const uint8_t* line =
        canvas_->Last().data() + static_cast<ptrdiff_t>(PageRowOf(y, aspect_)) * kPixelWidth + left;
    std::span<const uint8_t> row(line, static_cast<size_t>(width));
    // The row is widened once and then added once for each copy: at scale 2, pixels 3 5 become 3 3
    // 5 5, added twice.
    if (scale_ > 1) {
      auto to = wideRow_.begin();
      for (const uint8_t colour : row) to = std::fill_n(to, scale_, colour);
      row = std::span<const uint8_t>(wideRow_.data(), static_cast<size_t>(width * scale_));
    }
    for (int copy = 0; copy < scale_; ++copy) lzw_.Add(row);
  }
  lzw_.End();
  // The code-size byte went with the image descriptor; then the data
  // sub-blocks and the empty one that ends them.
  const std::span<const uint8_t> blocks = lzw_.Blocks();
  // EGifPutCodeNext expects a block that starts with its own length byte, so the step is that
  // length plus one: blocks of 255 and 10 bytes start at 0 and 256 and end at 267.
  for (size_t at = 0; at < blocks.size(); at += size_t{blocks[at]} + 1) {
    if (EGifPutCodeNext(gif_, &blocks[at]) == GIF_ERROR) {
      WriteFailure(GifReason(gif_->Error));
      return;
    }
  }
  if (EGifPutCodeNext(gif_, nullptr) == GIF_ERROR) WriteFailure(GifReason(gif_->Error));
}

Status GifRecorder::Finish(int64_t nanos) {
  if (gif_ == nullptr) return Outcome();
  // With no picture presented there is nothing to emit, and the GIF ends without a frame.
  if (timeline_.Holding()) Emit(timeline_.Finish(HundredthOf(nanos)));
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  // Cleared even when closing failed, since the library's state is gone; the destructor and a
  // second Finish then leave it alone.
  gif_ = nullptr;
  if (closed == GIF_ERROR) WriteFailure(GifReason(error));
  // The output is finished after an earlier failure as well, but its error is kept only if it is
  // the first.
  const Status finished = output_.Finish();
  if (failure_.empty() && !finished) {
    failure_ = finished.error().message;
    failureSignal_ = finished.error().signal;
  }
  return Outcome();
}

}  // namespace orbilux
