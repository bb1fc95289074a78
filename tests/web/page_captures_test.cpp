/*
 * Feeds drawn pages at made-up times to a PageCaptures and checks the GIF bytes it hands on in
 * parts. Each page goes into Incoming before StartRecording or Present is called with its time in
 * nanoseconds. One test compares the joined parts with the file a GifRecorder writes, the other
 * runs into a small size limit; both decode the result with giflib.
 */
#include "hosts/web/page_captures.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace orbilux {
namespace {

// A hundredth of a second in nanoseconds, the unit in which GIF stores delays.
constexpr int64_t kHundredth = 10'000'000;

// What the captures hand on, kept.
struct Kept final : CaptureOutput {
  // Parts are appended and nothing empties `recording` between recordings, so a test that records
  // twice clears it itself.
  std::vector<uint8_t> picture, recording;
  int started = 0, ended = 0;
  std::string why;
  std::vector<std::string> notices;

  void SavePicture(std::span<const uint8_t> png) override {
    picture.assign(png.begin(), png.end());
  }
  void RecordingStarted() override { ++started; }
  void RecordingPart(std::span<const uint8_t> bytes) override {
    recording.insert(recording.end(), bytes.begin(), bytes.end());
  }
  void RecordingEnded(const std::string& reason) override {
    ++ended;
    why = reason;
  }
  void Notice(const std::string& text) override { notices.push_back(text); }
};

// Page `n` of a flight: a block that moves, so that every page differs.
void DrawPage(int n, Page& page) {
  // The block is 40 pixels square and moves 7 to the right a page, wrapping within its row: on
  // page 90 it starts at column 630 and its last 30 columns land at 0 to 29.
  page.fill(1);
  for (int y = 100; y < 140; ++y) {
    for (int x = 0; x < 40; ++x) {
      page[static_cast<size_t>(y * kPixelWidth + (n * 7 + x) % kPixelWidth)] = 14;
    }
  }
}

// Pages of noise: as long as a picture gets in a recording.
void DrawNoise(std::mt19937& random, Page& page) {
  for (uint8_t& pixel : page) pixel = static_cast<uint8_t>(random() & 15);
}

struct GifFile {
  std::vector<uint8_t> bytes;
  size_t at = 0;
};

int ReadGif(GifFileType* gif, GifByteType* out, int length) {
  auto* file = static_cast<GifFile*>(gif->UserData);
  // Never copies past the end; once all is read the count is 0, which tells giflib that no data is
  // left.
  const size_t count = std::min(static_cast<size_t>(length), file->bytes.size() - file->at);
  std::memcpy(out, file->bytes.data() + file->at, count);
  file->at += count;
  return static_cast<int>(count);
}

// Each frame's delay of a whole GIF file, in hundredths.
std::vector<int> Delays(const std::vector<uint8_t>& bytes) {
  // giflib keeps a pointer to this object as its user data, so it has to outlive `gif`.
  GifFile file{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&file, ReadGif, &error);
  EXPECT_NE(gif, nullptr);
  if (gif == nullptr) return {};
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  std::vector<int> delays;
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    delays.push_back(control.DelayTime);
  }
  DGifCloseFile(gif, &error);
  return delays;
}

// A recording handed on in parts is the file the native recorder writes of
// the same pages at the same times, on either clock.
TEST(PageCaptures, ARecordingIsTheNativeRecordersFile) {
  for (const bool virtualClock : {true, false}) {
    Kept kept;
    PageCaptures captures(kept);
    // The process id and the clock keep runs at the same time from writing to one file.
    const std::string path = ::testing::TempDir() + "page_captures_" + std::to_string(getpid()) +
                             (virtualClock ? "_v" : "_l") + ".gif";
    GifRecorder native(PictureAspect::FourByThree,
                       virtualClock ? GifTimeline::kMinDelay : GifTimeline::kLiveMinDelay);
    ASSERT_TRUE(native.Open(path));
    auto page = std::make_unique<Page>();
    for (int n = 0; n < 120; ++n) {
      const int64_t nanos = n * 14'285'714;  // every retrace at 70 Hz
      DrawPage(n, *page);
      captures.Incoming() = *page;
      // StartRecording takes the page already in Incoming as the first frame, so Present begins
      // with page 1; the native recorder is given page 0 like the rest.
      if (n == 0) {
        captures.StartRecording(nanos, virtualClock);
      } else {
        ASSERT_TRUE(captures.Present(nanos));
      }
      native.PresentPage(page, nanos);
    }
    // One retrace after page 119 was shown, so that the last page has a duration too.
    const int64_t end = 120 * 14'285'714;
    captures.StopRecording(end);
    // The file is read back only after Finish and Commit, and both recorders end at the same time.
    ASSERT_TRUE(native.Finish(end));
    ASSERT_TRUE(native.Commit());
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    EXPECT_EQ(kept.started, 1);
    EXPECT_EQ(kept.ended, 1);
    EXPECT_EQ(kept.why, "");
    EXPECT_FALSE(captures.Recording());
    EXPECT_EQ(kept.recording, file) << (virtualClock ? "virtual clock" : "live clock");
    const std::vector<int> delays = Delays(kept.recording);
    ASSERT_FALSE(delays.empty());
    EXPECT_GE(*std::min_element(delays.begin(), delays.end()),
              virtualClock ? GifTimeline::kMinDelay : GifTimeline::kLiveMinDelay);
  }
}

// Past its longest, a recording ends whole, before the bound, and says so;
// the next one starts afresh.
TEST(PageCaptures, ARecordingEndsWholeAtItsLongest) {
  // A small limit that noise, which hardly compresses, reaches within the 1000 presents allowed.
  constexpr size_t kLongest = size_t{3} << 20;
  Kept kept;
  PageCaptures captures(kept, kLongest);
  std::mt19937 random(7);
  DrawNoise(random, captures.Incoming());
  captures.StartRecording(0, true);
  int presents = 0;
  for (; presents < 1000; ++presents) {
    DrawNoise(random, captures.Incoming());
    // False means that the recording has ended and this page is not in it, so `presents` counts
    // only the pages taken.
    if (!captures.Present((presents + 1) * 2 * kHundredth)) break;
  }
  EXPECT_LT(presents, 1000) << "the recording never reached its longest";
  EXPECT_GT(presents, 5);
  EXPECT_FALSE(captures.Recording());
  // A present after the end is refused too, and must not report a second end.
  EXPECT_FALSE(captures.Present(presents * 3 * kHundredth));
  EXPECT_EQ(kept.ended, 1);
  EXPECT_EQ(kept.why, "");
  EXPECT_LE(kept.recording.size(), kLongest);
  ASSERT_FALSE(kept.recording.empty());
  // 0x3B is the trailer byte that closes a GIF file.
  EXPECT_EQ(kept.recording.back(), 0x3B) << "no trailer";
  // The added one is the page that StartRecording took.
  EXPECT_EQ(Delays(kept.recording).size(), static_cast<size_t>(presents + 1));
  ASSERT_EQ(kept.notices.size(), 1U);
  EXPECT_NE(kept.notices[0].find("stopped at 3 MiB"), std::string::npos) << kept.notices[0];

  // Emptied so that the second recording is decoded alone; its one page is shown for two
  // hundredths.
  kept.recording.clear();
  captures.StartRecording(0, true);
  captures.StopRecording(2 * kHundredth);
  EXPECT_EQ(kept.ended, 2);
  EXPECT_EQ(Delays(kept.recording).size(), 1U);
}

}  // namespace
}  // namespace orbilux
