/*
 * Drives the capture worker with painted screens and checks the files, notices and frame counts
 * that come out. A recording goes through StartRecording, Frame and StopRecording, and Drain must
 * come before the counts, the notices or the file are read. GIFs are decoded again with giflib or
 * compared byte for byte with a recorder run directly; a screenshot is opened with libpng. Times
 * are nanoseconds, given as multiples of one retrace.
 */
#include "outputs/capture_worker.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "outputs/gif_recorder.h"
#include "status_text.h"

namespace orbilux {
namespace {

constexpr RecordingShape kLiveGif{.live = true};
constexpr RecordingShape kSquareLiveGif{.aspect = PictureAspect::SquarePixels, .live = true};

// One second in nanoseconds divided by 70, rounded down.
constexpr int64_t kRetrace = 14'285'714;  // 70 Hz

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A graphics screen whose visible page differs in a band that moves with `n`,
// and, every 16th, all over, so the encoder has real work.
void Paint(ScreenMemory& screen, int n) {
  screen.mode = ScreenMode::Graphics;
  Page& page = screen.pages[0];
  const bool all = n % 16 == 0;
  for (int y = 0; y < kPixelHeight; ++y) {
    // Rows outside the band keep what earlier calls painted, so the picture depends on the calls
    // before it. The band is 40 rows from n % 300: n = 305 repaints rows 5 to 44.
    if (!all && (y < n % 300 || y >= n % 300 + 40)) continue;
    for (int x = 0; x < kPixelWidth; ++x) {
      page[static_cast<size_t>(y * kPixelWidth + x)] =
          static_cast<uint8_t>((x * 31 + y * 17 + n * 7 + (x * y) % 13) % 16);
    }
  }
}

// What a player would end up with: the delays are summed in hundredths of a second, and the canvas
// holds colour indexes, not colours.
struct Decoded {
  int frames = 0;
  int totalDelay = 0;
  std::vector<uint8_t> canvas;  // the picture after the last frame
};

Decoded Decode(const std::string& path) {
  Decoded result;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  // ASSERT macros need a void function, so the null case returns an empty result by hand after the
  // failure is recorded.
  if (gif == nullptr) return result;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  result.canvas.assign(static_cast<size_t>(gif->SWidth * gif->SHeight), 0);
  result.frames = gif->ImageCount;
  for (int i = 0; i < gif->ImageCount; ++i) {
    // Zeroed first, so a frame that carries no control block adds no delay.
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    result.totalDelay += control.DelayTime;
    const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        // A frame may cover just part of the screen, so it is laid over the earlier ones at its
        // own offset. Transparency is not consulted: each raster pixel overwrites the canvas.
        result.canvas[static_cast<size_t>((d.Top + y) * gif->SWidth + d.Left + x)] =
            gif->SavedImages[i].RasterBits[y * d.Width + x];
      }
    }
  }
  DGifCloseFile(gif, &error);
  return result;
}

// The buffer has the size of the largest picture, and comparing vectors compares sizes too, so
// this matches a decoded canvas only when the GIF has exactly that many pixels.
std::vector<uint8_t> Shaped(const ScreenMemory& screen) {
  std::vector<uint8_t> picture(kLargestPictureCount);
  ShapePicture(screen.ShownPage(), PictureAspect::FourByThree, picture);
  return picture;
}

TEST(CaptureWorker, AWorkerThatKeepsUpWritesWhatTheRecorderWouldWrite) {
  const std::string direct = ::testing::TempDir() + "capture_direct.gif";
  const std::string viaWorker = ::testing::TempDir() + "capture_worker.gif";
  auto screen = std::make_unique<ScreenMemory>();
  // Aspect and shortest delay must agree with the worker's live recording, or the two files could
  // not be equal byte for byte.
  GifRecorder recorder(PictureAspect::FourByThree, GifTimeline::kLiveMinDelay);
  ASSERT_EQ(Reason(recorder.Open(direct)), "");
  {
    CaptureWorker worker(PictureAspect::FourByThree);
    const int64_t start = 1'000 * kRetrace;  // a host clock starts anywhere
    Paint(*screen, 1);
    worker.StartRecording(viaWorker, kLiveGif, Picture(*screen, false), start);
    recorder.Present(Picture(*screen, false), start);
    for (int n = 2; n < 60; ++n) {
      Paint(*screen, n);
      // Emptying the ring before each frame leaves no reason to merge, which the byte comparison
      // depends on.
      worker.Drain();
      worker.Frame(Picture(*screen, false), start + n * kRetrace);
      recorder.Present(Picture(*screen, false), start + n * kRetrace);
    }
    // The last frame came at retrace 59, so its picture stays up for 11 more; the recorder below
    // finishes at the same instant.
    worker.StopRecording(Picture(*screen, false), start + 70 * kRetrace);
    worker.Drain();
    EXPECT_EQ(worker.MergedFrames(), 0u);
    CaptureNotice notice;
    ASSERT_TRUE(worker.TakeNotice(notice));
    EXPECT_EQ(notice.text, "recording to " + viaWorker);
    ASSERT_TRUE(worker.TakeNotice(notice));
    EXPECT_FALSE(notice.failed);
    EXPECT_EQ(notice.text, "recording saved to " + viaWorker);
    // Notices come out oldest first, one per call, and false means none is left.
    EXPECT_FALSE(worker.TakeNotice(notice));
    ASSERT_EQ(Reason(recorder.Finish(1'000 * kRetrace + 70 * kRetrace)), "");
    ASSERT_EQ(Reason(recorder.Commit()), "");
  }
  const std::string expected = ReadFile(direct);
  // ReadFile gives an empty string for a file it cannot open, so without this check two missing
  // files would pass as equal.
  EXPECT_FALSE(expected.empty());
  EXPECT_TRUE(ReadFile(viaWorker) == expected);
  std::remove(direct.c_str());
  std::remove(viaWorker.c_str());
}

TEST(CaptureWorker, FramesThatFindTheRingFullLengthenTheOneBeforeWithoutAllocating) {
  const std::string path = ::testing::TempDir() + "capture_behind.gif";
  auto screen = std::make_unique<ScreenMemory>();
  CaptureWorker worker(PictureAspect::FourByThree);
  Paint(*screen, 0);
  worker.StartRecording(path, kLiveGif, Picture(*screen, false), 0);
  worker.Drain();  // starting allocates the encoder; frames do not
  constexpr int kFrames = 300;
  int allocations = 0;
  {
    // The counter's scope takes in just the painting and the Frame calls; starting, stopping and
    // decoding stay outside it.
    testing::AllocationCounter counter;
    for (int n = 1; n <= kFrames; ++n) {
      Paint(*screen, n);
      worker.Frame(Picture(*screen, false), n * kRetrace);
    }
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0);
  worker.StopRecording(Picture(*screen, false), (kFrames + 1) * kRetrace);
  worker.Drain();
  // Whole-page changes take the encoder far longer than a copy takes the loop.
  EXPECT_GT(worker.MergedFrames(), 0u);
  // Each Frame call is either merged or encoded, never lost. The pictures given to StartRecording
  // and StopRecording are not counted, so the sum is 300.
  EXPECT_EQ(worker.MergedFrames() + worker.EncodedFrames(), static_cast<uint64_t>(kFrames));

  const Decoded decoded = Decode(path);
  // The time is kept: 301 retraces at 70 Hz, 430 hundredths; the last
  // picture lasts the shortest delay at least, which may go past the end.
  EXPECT_GE(decoded.totalDelay, 430);
  EXPECT_LT(decoded.totalDelay, 430 + GifTimeline::kLiveMinDelay);
  // The last frame is shown even if it was merged.
  EXPECT_TRUE(decoded.canvas == Shaped(*screen));
  std::remove(path.c_str());
}

// A video's encoder is slow to start: its ring takes the frames shown
// meanwhile (here all at once, faster than any encoder) instead of merging
// them, for every format of video; a GIF's ring stays small.
TEST(CaptureWorker, AVideosRingHoldsTheFramesOfItsEncodersStart) {
  struct Case {
    const char* name;
    RecordingShape shape;
    bool merges;
  };
  const Case cases[] = {
      {"capture_start.webm", {.format = RecordingFormat::WebM, .live = true}, false},
      {"capture_start.mp4", {.format = RecordingFormat::Mp4, .scale = 2, .live = true}, false},
      {"capture_start.gif", kLiveGif, true},
  };
  // The start and the stop each bring a picture as well, so the pictures handed over come to
  // exactly kVideoSlots.
  constexpr int kFrames = static_cast<int>(CaptureWorker::kVideoSlots) - 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = ::testing::TempDir() + c.name;
    auto screen = std::make_unique<ScreenMemory>();
    // The worker is told the scale up front and the shape repeats it, so the MP4 case passes 2 in
    // both places.
    CaptureWorker worker(PictureAspect::FourByThree, c.shape.scale);
    Paint(*screen, 0);
    worker.StartRecording(path, c.shape, Picture(*screen, false), 0);
    for (int n = 1; n <= kFrames; ++n) {
      Paint(*screen, n);
      worker.Frame(Picture(*screen, false), n * kRetrace);
    }
    worker.StopRecording(Picture(*screen, false), (kFrames + 1) * kRetrace);
    worker.Drain();
    EXPECT_EQ(worker.MergedFrames() > 0, c.merges);
    EXPECT_EQ(worker.MergedFrames() + worker.EncodedFrames(), static_cast<uint64_t>(kFrames));
    CaptureNotice notice;
    while (worker.TakeNotice(notice)) EXPECT_FALSE(notice.failed) << notice.text;
    std::remove(path.c_str());
  }
}

TEST(CaptureWorker, ScreenshotsAndFailuresAreNoticed) {
  const std::string path = ::testing::TempDir() + "capture_shot.png";
  auto screen = std::make_unique<ScreenMemory>();
  Paint(*screen, 0);
  CaptureWorker worker(PictureAspect::SquarePixels);
  worker.Screenshot(path, Picture(*screen, false));
  worker.Screenshot("/nonexistent-dir/s.png", Picture(*screen, false));
  // No StopRecording follows: the file cannot be opened, and the one notice is the failure, with
  // no "recording to" before it.
  worker.StartRecording("/nonexistent-dir/r.gif", kSquareLiveGif, Picture(*screen, false), 0);
  worker.Drain();
  const CaptureNotice expected[] = {
      {false, "screenshot saved to " + path},
      {true, "cannot write the screenshot /nonexistent-dir/s.png: No such file or directory"},
      {true, "cannot write the recording /nonexistent-dir/r.gif: No such file or directory"},
  };
  // Notices are expected in the order of the requests, the failed ones in their place among the
  // others.
  for (const CaptureNotice& want : expected) {
    CaptureNotice notice;
    ASSERT_TRUE(worker.TakeNotice(notice)) << want.text;
    EXPECT_EQ(notice.failed, want.failed);
    EXPECT_EQ(notice.text, want.text);
  }
  png_image image{};
  // libpng refuses the read unless the version is set beforehand.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
  // Beginning the read parses the header, enough for the size. Square pixels keep the screen's own
  // 640 by 350, with no stretch to 4:3.
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 350u);
  // The pixels are never read, so the reader's state has to be released by hand.
  png_image_free(&image);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace orbilux
