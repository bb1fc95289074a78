/*
 * Checks the GIF recording from its clock up to the file on disk. The timeline alone is fed
 * present times and the delays it emits are compared; whole recordings are then written, read back
 * with giflib and replayed. Shown draws the palette indices expected from the screen memory, and
 * Decode lays each stored rectangle over the frames before it, so both sides are plain index
 * arrays. A recording goes through Open, Present for the pictures, Finish with the end time and
 * then Commit, and is read back only after that.
 */
#include "outputs/gif_recorder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "status_text.h"

namespace orbilux {
namespace {

TEST(GifTimeline, ClockIsRoundedToHundredths) {
  EXPECT_EQ(HundredthOf(0), 0);
  // One nanosecond short of half a hundredth still rounds down; exactly half, 5'000'000 ns, rounds
  // up.
  EXPECT_EQ(HundredthOf(4'999'999), 0);
  EXPECT_EQ(HundredthOf(5'000'000), 1);
  EXPECT_EQ(HundredthOf(14'285'714), 1);  // the first retrace at 70 Hz
  EXPECT_EQ(HundredthOf(28'571'428), 3);
  EXPECT_EQ(HundredthOf(1'000'000'000), 100);
}

struct TimelineCase {
  const char* name;
  std::vector<int64_t> presents;  // hundredths
  int64_t end;
  std::vector<int64_t> delays;  // as emitted, the last at the end
  int64_t minDelay = GifTimeline::kMinDelay;
};

TEST(GifTimeline, DelaysAreAtLeastTwoAndAddUpToTheTime) {
  // In the 70 Hz case the image of time 1 is only 1 after the start at 0, so it replaces the first
  // and keeps its start; the one at 3 closes it with a delay of 3. The live case waits for 4:
  // starts fall at 0, 4, 9 and 13, and the end at 17 gives the last 4.
  const TimelineCase cases[] = {
      {"one image, no time", {0}, 0, {2}},
      {"one image held", {0}, 50, {50}},
      {"every 2", {0, 2, 4, 6}, 8, {2, 2, 2, 2}},
      {"sooner ones replace and keep the start", {0, 1, 3}, 5, {3, 2}},
      {"70 Hz", {0, 1, 3, 4, 6, 7, 9, 10}, 12, {3, 3, 3, 3}},
      {"several at one time", {0, 0, 0, 7, 7}, 9, {7, 2}},
      {"short last one is lengthened", {0, 5}, 6, {5, 2}},
      {"uncapped: the clock stands", {0, 0, 0, 0}, 0, {2}},
      {"live, at most 25 a second",
       {0, 1, 3, 4, 6, 7, 9, 10, 11, 13, 14},
       17,
       {4, 5, 4, 4},
       GifTimeline::kLiveMinDelay},
  };
  for (const TimelineCase& c : cases) {
    GifTimeline timeline(c.minDelay);
    std::vector<int64_t> delays;
    for (int64_t t : c.presents) {
      // Present returns the delay of the image that the new one closes, so a delay comes out one
      // image late. Nothing positive comes back for the first image or for one that replaces a
      // waiting image.
      if (const int64_t delay = timeline.Present(t); delay > 0) delays.push_back(delay);
    }
    // The image still waiting has no successor to close it, so the end time does.
    delays.push_back(timeline.Finish(c.end));
    EXPECT_EQ(delays, c.delays) << c.name;
    for (int64_t delay : delays) EXPECT_GE(delay, c.minDelay) << c.name;
    const int64_t total = c.end - c.presents.front();
    // The sum is exact only where the last delay was not lengthened: presents at 0 and 5 ending at
    // 6 give 5 + 2 = 7, not 6. Testing against the last present is stricter than needed, since the
    // waiting image may have started earlier.
    if (total >= c.minDelay && c.end - c.presents.back() >= c.minDelay) {
      EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), int64_t{0}), total) << c.name;
    }
  }
}

using Pixels = std::vector<uint8_t>;

// What the screen shows, as the picture of the given shape.
Pixels Shown(const ScreenMemory& screen, PictureAspect aspect = PictureAspect::SquarePixels) {
  auto page = std::make_unique<Page>();
  Picture(screen, false).CopyPixels(*page);
  Pixels picture(static_cast<size_t>(kPixelWidth * PictureHeight(aspect)));
  ShapePicture(*page, aspect, picture);
  return picture;
}

// Sets palette indices straight into one page. Nothing is clipped, so the block has to lie within
// the page: a column past the right edge would land in the next row.
void FillBlock(ScreenMemory& screen, int page, int left, int top, int width, int height,
               uint8_t colour) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      screen.pages[static_cast<size_t>(page)][static_cast<size_t>(y * kPixelWidth + x)] = colour;
    }
  }
}

// Present and end times are in nanoseconds, so 10 * kMilli is one hundredth of a second, the unit
// of GIF delays.
constexpr int64_t kMilli = 1'000'000;

struct DecodedFrame {
  int left, top, width, height, delay;
  Pixels canvas;  // the whole picture after this frame
};

// Returns no frames if the file cannot be opened; other mismatches are reported and decoding goes
// on. The colour table handed back in `colours` is allocated here with new[] and is the caller's
// to delete.
std::vector<DecodedFrame> Decode(const std::string& path, bool& loops, ColorMapObject& colours,
                                 int height = kPixelHeight, int width = kPixelWidth) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif == nullptr) return {};
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, width);
  EXPECT_EQ(gif->SHeight, height);
  colours.ColorCount = 0;
  if (gif->SColorMap != nullptr) {
    colours.ColorCount = gif->SColorMap->ColorCount;
    // Copied, because closing the file below frees giflib's own table.
    colours.Colors = new GifColorType[static_cast<size_t>(colours.ColorCount)];
    std::memcpy(colours.Colors, gif->SColorMap->Colors,
                sizeof(GifColorType) * static_cast<size_t>(colours.ColorCount));
  }
  loops = false;
  std::vector<DecodedFrame> frames;
  Pixels canvas(static_cast<size_t>(width * height), 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // The loop mark is an application block followed by its data block, so the search stops one
    // short of the last block to keep e + 1 in range.
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
        // The data is the byte 1 and then a 16-bit repeat count, where 0 means to repeat for ever.
        loops =
            data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
      }
    }
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    // Each frame must stay in place when the next is drawn; the replay below relies on it by never
    // clearing the canvas.
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        canvas[static_cast<size_t>((d.Top + y) * width + d.Left + x)] =
            image.RasterBits[y * d.Width + x];
      }
    }
    frames.push_back({d.Left, d.Top, d.Width, d.Height, control.DelayTime, canvas});
  }
  DGifCloseFile(gif, &error);
  return frames;
}

// Five pictures come at hundredths 0, 1, 3, 6 and 9, with the end at 10. The second replaces the
// first, so four frames remain, with delays 3, 3, 3 and 1, the last lengthened to 2.
TEST(GifRecorder, RecordsChangedRectanglesWithTheirDelays) {
  const std::string path = ::testing::TempDir() + "gif_recorder_test.gif";
  auto screen = std::make_unique<ScreenMemory>();
  GifRecorder recorder(PictureAspect::SquarePixels);
  ASSERT_EQ(Reason(recorder.Open(path)), "");

  screen->Cell(1, 1) = TextCell{'H', 15};
  recorder.Present(Picture(*screen, false), 0);
  screen->Cell(1, 2) = TextCell{'i', 7};  // 1 hundredth on: replaces the one before
  // The expected picture has to be taken now, as the same screen memory is drawn over for the
  // later ones.
  const Pixels text = Shown(*screen);
  recorder.Present(Picture(*screen, true), 10 * kMilli);  // recorded without the cursor

  screen->mode = ScreenMode::Graphics;
  screen->visiblePage = 1;
  FillBlock(*screen, 1, 100, 200, 50, 20, 12);
  const Pixels first = Shown(*screen);
  recorder.Present(Picture(*screen, false), 30 * kMilli);

  FillBlock(*screen, 1, 300, 40, 3, 7, 9);
  const Pixels second = Shown(*screen);
  recorder.Present(Picture(*screen, false), 60 * kMilli);
  recorder.Present(Picture(*screen, false), 90 * kMilli);  // unchanged
  ASSERT_EQ(Reason(recorder.Finish(100 * kMilli)), "");
  ASSERT_EQ(Reason(recorder.Commit()), "");

  bool loops = false;
  ColorMapObject colours{};
  const std::vector<DecodedFrame> frames = Decode(path, loops, colours);
  EXPECT_TRUE(loops);
  ASSERT_EQ(colours.ColorCount, 16);
  // The canvases hold indices only, so the colours behind them are checked here, in palette order.
  for (size_t i = 0; i < kPalette.size(); ++i) {
    EXPECT_EQ(colours.Colors[i].Red, kPalette[i].r);
    EXPECT_EQ(colours.Colors[i].Green, kPalette[i].g);
    EXPECT_EQ(colours.Colors[i].Blue, kPalette[i].b);
  }
  delete[] colours.Colors;
  ASSERT_EQ(frames.size(), 4u);

  EXPECT_EQ(frames[0].delay, 3);
  EXPECT_EQ(frames[0].width, kPixelWidth);
  EXPECT_EQ(frames[0].height, kPixelHeight);
  EXPECT_TRUE(frames[0].canvas == text);

  // From the glyphs at the top-left to the block: one rectangle holds both.
  EXPECT_EQ(frames[1].delay, 3);
  EXPECT_TRUE(frames[1].canvas == first);
  // The two characters fill at most the first 16 by 14 pixels, and where their lit pixels begin
  // depends on the glyphs. The far edges are the block's: 100 + 50 = 150 and 200 + 20 = 220.
  EXPECT_LT(frames[1].left, 16);
  EXPECT_LT(frames[1].top, 14);
  EXPECT_EQ(frames[1].left + frames[1].width, 150);
  EXPECT_EQ(frames[1].top + frames[1].height, 220);

  EXPECT_EQ(frames[2].delay, 3);
  EXPECT_TRUE(frames[2].canvas == second);
  // The earlier block is unchanged, so the rectangle is exactly the new 3 by 7 block.
  EXPECT_EQ(frames[2].left, 300);
  EXPECT_EQ(frames[2].top, 40);
  EXPECT_EQ(frames[2].width, 3);
  EXPECT_EQ(frames[2].height, 7);

  // Unchanged and short: one pixel as it was, lengthened to 2.
  EXPECT_EQ(frames[3].delay, 2);
  EXPECT_EQ(frames[3].width * frames[3].height, 1);
  EXPECT_TRUE(frames[3].canvas == second);
  std::remove(path.c_str());
}

TEST(GifRecorder, FourByThreeFramesCoverThePictureRowsOfTheChangedPageRows) {
  const std::string path = ::testing::TempDir() + "gif_recorder_43_test.gif";
  auto screen = std::make_unique<ScreenMemory>();
  screen->mode = ScreenMode::Graphics;
  GifRecorder recorder;  // 4:3 unless told otherwise
  ASSERT_EQ(Reason(recorder.Open(path)), "");
  constexpr auto k43 = PictureAspect::FourByThree;
  FillBlock(*screen, 0, 10, 0, 5, 1, 14);  // the top row, shown once
  const Pixels first = Shown(*screen, k43);
  recorder.Present(Picture(*screen, false), 0);
  FillBlock(*screen, 0, 200, 101, 30, 2, 11);  // rows 101 and 102
  const Pixels second = Shown(*screen, k43);
  recorder.Present(Picture(*screen, false), 20 * kMilli);
  FillBlock(*screen, 0, 600, 349, 40, 1, 10);  // the bottom row
  const Pixels third = Shown(*screen, k43);
  recorder.Present(Picture(*screen, false), 40 * kMilli);
  ASSERT_EQ(Reason(recorder.Finish(60 * kMilli)), "");
  ASSERT_EQ(Reason(recorder.Commit()), "");

  bool loops = false;
  ColorMapObject colours{};
  const std::vector<DecodedFrame> frames = Decode(path, loops, colours, 480);
  delete[] colours.Colors;
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].height, 480);
  EXPECT_TRUE(frames[0].canvas == first);
  EXPECT_TRUE(frames[1].canvas == second);
  EXPECT_TRUE(frames[2].canvas == third);
  struct Band {
    int top, end;
  };
  // 350 page rows are spread over 480 picture rows, so a page row may cover more than one. Each
  // band runs from the first picture row of the first changed page row to just past the last one
  // of the last; the bottom page row must reach 480.
  const Band bands[] = {{FirstPictureRowOf(101, k43), LastPictureRowOf(102, k43) + 1},
                        {FirstPictureRowOf(349, k43), 480}};
  for (size_t i = 0; i < 2; ++i) {
    // Frame 0 is the whole picture, so band i belongs to frame i + 1.
    EXPECT_EQ(frames[i + 1].top, bands[i].top) << i;
    EXPECT_EQ(frames[i + 1].top + frames[i + 1].height, bands[i].end) << i;
  }
  std::remove(path.c_str());
}

// At a capture scale every pixel of the picture is a block, and a frame's
// rectangle is the one of the picture at 1x, enlarged.
TEST(GifRecorder, ScaledFramesAreBlocksOfThePicture) {
  struct Case {
    PictureAspect aspect;
    int scale;
  };
  for (const Case c : {Case{PictureAspect::FourByThree, 2}, Case{PictureAspect::SquarePixels, 3}}) {
    const std::string path = ::testing::TempDir() + "gif_recorder_scaled_test.gif";
    auto screen = std::make_unique<ScreenMemory>();
    screen->mode = ScreenMode::Graphics;
    GifRecorder recorder(c.aspect, GifTimeline::kMinDelay, c.scale);
    ASSERT_EQ(Reason(recorder.Open(path)), "");
    const Size size = CaptureSize(c.aspect, c.scale);
    auto page = std::make_unique<Page>();
    // Draws the expected picture from the screen as it is at the call, so it must be called after
    // each change and before the next.
    const auto scaled = [&] {
      Picture(*screen, false).CopyPixels(*page);
      Pixels picture(static_cast<size_t>(size.width * size.height));
      ShapeCapture(*page, c.aspect, c.scale, picture);
      return picture;
    };
    FillBlock(*screen, 0, 0, 0, 640, 1, 14);
    const Pixels first = scaled();
    recorder.Present(Picture(*screen, false), 0);
    FillBlock(*screen, 0, 201, 101, 3, 2, 11);
    const Pixels second = scaled();
    recorder.Present(Picture(*screen, false), 20 * kMilli);
    ASSERT_EQ(Reason(recorder.Finish(40 * kMilli)), "");
    ASSERT_EQ(Reason(recorder.Commit()), "");

    bool loops = false;
    ColorMapObject colours{};
    const std::vector<DecodedFrame> frames = Decode(path, loops, colours, size.height, size.width);
    delete[] colours.Colors;
    ASSERT_EQ(frames.size(), 2u) << c.scale;
    EXPECT_TRUE(frames[0].canvas == first) << c.scale;
    EXPECT_TRUE(frames[1].canvas == second) << c.scale;
    // The block at column 201, 3 wide, becomes 402 and 6 at scale 2, and 603 and 9 at scale 3.
    EXPECT_EQ(frames[1].left, 201 * c.scale);
    EXPECT_EQ(frames[1].width, 3 * c.scale);
    EXPECT_EQ(frames[1].top, FirstPictureRowOf(101, c.aspect) * c.scale);
    EXPECT_EQ(frames[1].top + frames[1].height, (LastPictureRowOf(102, c.aspect) + 1) * c.scale);
    std::remove(path.c_str());
  }
}

TEST(GifRecorder, UnwritablePathIsNamedWithTheReason) {
  GifRecorder recorder;
  EXPECT_EQ(Reason(recorder.Open("/nonexistent-dir/r.gif")),
            "cannot write the recording /nonexistent-dir/r.gif: No such file or directory");
}

// /dev/full can be opened but fails each write for lack of space, so Open succeeds and the error
// has to be kept until Finish returns it.
TEST(GifRecorder, FullDiskIsReportedAtTheEnd) {
  GifRecorder recorder;
  ASSERT_EQ(Reason(recorder.Open("/dev/full")), "");
  auto screen = std::make_unique<ScreenMemory>();
  for (int i = 0; i < 40; ++i) {
    // The cell moves diagonally, with the row wrapping after 25, so each picture adds a character.
    // At 30 ms apart none is soon enough to replace the one before.
    screen->Cell(1 + i % 25, 1 + i) = TextCell{static_cast<uint8_t>('A' + i % 26), 15};
    recorder.Present(Picture(*screen, false), i * 30 * kMilli);
  }
  EXPECT_EQ(Reason(recorder.Finish(2'000 * kMilli)),
            "cannot write the recording /dev/full: No space left on device");
}

}  // namespace
}  // namespace orbilux
