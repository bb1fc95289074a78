/*
 * Encodes the presented screens with giflib, one image behind, since a frame's delay is known only
 * when a later image arrives. Present renders into incoming_, emits held_ if GifTimeline gives a
 * delay, and swaps the two pages. canvas_ repeats what has been drawn, so that Emit can write just
 * the changed rectangle. giflib hands its bytes back through GifRecorderOutput to output_, and the
 * first failure stays in failure_ and stops later frames. Open comes first; Finish writes the last
 * image, and Commit follows it.
 */
#include "platform/replay/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>

#include "common/printable_text.h"

namespace orbilux {

// For images at 10, 11 and 15 the first sets the start, the second returns 0 because only 1 has
// passed, and the third returns 5 and moves the start to 15.
int64_t GifTimeline::Present(int64_t hundredth) {
  if (!holding_) {
    holding_ = true;
    start_ = hundredth;
    return 0;
  }
  const int64_t delay = hundredth - start_;
  if (delay < kMinDelay) return 0;
  start_ = hundredth;
  return delay;
}

// An image presented at the very end would have a delay of 0, so it gets at least kMinDelay.
int64_t GifTimeline::Finish(int64_t hundredth) const {
  return std::max(kMinDelay, hundredth - start_);
}

// Half a hundredth is added before the division cuts off: 14'999'999 ns gives 1 and 15'000'000 ns
// gives 2.
int64_t HundredthOf(int64_t nanos) { return (nanos + 5'000'000) / 10'000'000; }

// Returning less than `length` tells giflib that the write failed. The reason from output_ is
// stored first, so the more general one giflib reports afterwards does not replace it.
int GifRecorderOutput(GifFileType* gif, const uint8_t* bytes, int length) {
  auto* recorder = static_cast<GifRecorder*>(gif->UserData);
  if (!recorder->output_.Write(bytes, static_cast<size_t>(length))) {
    if (recorder->failure_.empty()) recorder->failure_ = recorder->output_.Failure();
    return 0;
  }
  return length;
}

namespace {

const char* GifReason(int code) {
  const char* reason = GifErrorString(code);
  return reason != nullptr ? reason : "GIF encoder failure";
}

int GifOutput(GifFileType* gif, const GifByteType* bytes, int length) {
  return GifRecorderOutput(gif, bytes, length);
}

}  // namespace

GifRecorder::GifRecorder()
    : held_(std::make_unique<Page>()),
      canvas_(std::make_unique<Page>()),
      incoming_(std::make_unique<Page>()) {}

GifRecorder::~GifRecorder() {
  // Reached with an open GIF when Finish was not called. Closing still writes through the
  // callback, which works because output_ outlives the destructor's body.
  if (gif_ != nullptr) {
    int error = 0;
    EGifCloseFile(gif_, &error);
  }
}

std::string GifRecorder::WriteFailure(const char* what) {
  if (failure_.empty()) {
    failure_ = "cannot write the recording " +
               (output_.ToStandardOutput() ? "to standard output" : Printable(path_)) + ": " + what;
  }
  return failure_;
}

std::string GifRecorder::Open(const std::string& path) {
  path_ = path;
  failure_ = output_.Open(path, "the recording");
  if (!failure_.empty()) return failure_;

  int error = 0;
  // `this` becomes gif->UserData, which GifRecorderOutput casts back to the recorder.
  gif_ = EGifOpen(this, GifOutput, &error);
  if (gif_ == nullptr) return WriteFailure(GifReason(error));
  // Selects GIF89a, the version that has frame delays and application extensions.
  EGifSetGifVersion(gif_, true);

  std::array<GifColorType, 16> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    colours[i] = GifColorType{kPalette[i].r, kPalette[i].g, kPalette[i].b};
  }
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  if (map == nullptr) return WriteFailure("out of memory");
  const int described = EGifPutScreenDesc(gif_, kPixelWidth, kPixelHeight, 4, 0, map);
  // giflib keeps its own copy of the map, so this one is freed whether or not the call succeeded.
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

void GifRecorder::Present(const ScreenMemory& screen, int64_t nanos) {
  if (gif_ == nullptr || !failure_.empty()) return;
  RenderShown(screen, *incoming_);
  const int64_t delay = timeline_.Present(HundredthOf(nanos));
  if (delay > 0) Emit(delay);
  // Only the pointers change places; the old held page is overwritten by the next Present.
  std::swap(held_, incoming_);
}

// Writes the held image as the part that differs from what the GIF shows so
// far (all of it the first time); later frames are drawn over earlier ones.
void GifRecorder::Emit(int64_t delay) {
  int left = 0, top = 0, right = kPixelWidth - 1, bottom = kPixelHeight - 1;
  if (emittedAny_) {
    const Page& held = *held_;
    const Page& canvas = *canvas_;
    // Starts as an empty box that each differing row widens: changes at (5, 3) and (9, 7) give a
    // frame of 5 by 5 pixels at (5, 3).
    left = kPixelWidth;
    right = -1;
    top = -1;
    for (int y = 0; y < kPixelHeight; ++y) {
      const size_t row = static_cast<size_t>(y) * kPixelWidth;
      int first = -1, last = -1;
      for (int x = 0; x < kPixelWidth; ++x) {
        if (held[row + static_cast<size_t>(x)] != canvas[row + static_cast<size_t>(x)]) {
          if (first < 0) first = x;
          last = x;
        }
      }
      if (first < 0) continue;
      if (top < 0) top = y;
      bottom = y;
      left = std::min(left, first);
      right = std::max(right, last);
    }
    if (top < 0) left = right = top = bottom = 0;  // unchanged: one pixel, as it is
  }
  emittedAny_ = true;

  // A delay is 16 bits; longer ones go on in unchanged one-pixel frames.
  constexpr int64_t kMaxDelay = 65535;
  PutFrame(left, top, right - left + 1, bottom - top + 1,
           static_cast<int>(std::min(delay, kMaxDelay)));
  // A delay of 140000 becomes frames of 65535, 65535 and 8930.
  for (delay -= kMaxDelay; delay > 0; delay -= kMaxDelay) {
    PutFrame(0, 0, 1, 1, static_cast<int>(std::min(delay, kMaxDelay)));
  }
}

void GifRecorder::PutFrame(int left, int top, int width, int height, int delay) {
  if (!failure_.empty()) return;
  GraphicsControlBlock control{};
  // Each frame stays in place under the next, which the partial frames rely on.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR ||
      EGifPutImageDesc(gif_, left, top, width, height, false, nullptr) == GIF_ERROR) {
    WriteFailure(GifReason(gif_->Error));
    return;
  }
  Page& held = *held_;
  Page& canvas = *canvas_;
  for (int y = top; y < top + height; ++y) {
    uint8_t* line = held.data() + static_cast<size_t>(y) * kPixelWidth + static_cast<size_t>(left);
    // Keeps canvas_ equal to what the GIF shows; the next Emit finds its differences against it.
    std::copy(line, line + width, canvas.data() + (line - held.data()));
    if (EGifPutLine(gif_, line, width) == GIF_ERROR) {
      WriteFailure(GifReason(gif_->Error));
      return;
    }
  }
}

std::string GifRecorder::Finish(int64_t nanos) {
  if (gif_ == nullptr) return failure_;
  // If nothing was ever presented, no frame is written.
  if (timeline_.Holding()) Emit(timeline_.Finish(HundredthOf(nanos)));
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  // Cleared so that neither the destructor nor a second Finish closes the GIF again.
  gif_ = nullptr;
  if (closed == GIF_ERROR) WriteFailure(GifReason(error));
  // Comes after EGifCloseFile, which still writes the end of the GIF through output_.
  const std::string finished = output_.Finish();
  if (failure_.empty()) failure_ = finished;
  return failure_;
}

}  // namespace orbilux
