#include "outputs/video_timeline.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/emulated_pc.h"

namespace orbilux {
namespace {

TEST(VideoTimeline, TheRunsRateIsItsExactFraction) {
  struct Case {
    double hz;
    int videoRate;
    FrameRate want;
  };
  const Case cases[] = {
      {70.0, 0, {70, 1}},
      {59.7, 0, {597, 10}},
      {59.951, 0, {59951, 1000}},  // a display's own
      {70.0, 60, {60, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VideoTimeline(ToMicroHertz(c.hz), c.videoRate).Rate(), c.want) << c.hz;
  }
}

// From 70 to 60 a second the seventh retrace of every seven is left out,
// the same ones every time; at the run's own rate every retrace is a frame.
TEST(VideoTimeline, FramesShowTheRetraceDueAtTheirTime) {
  const VideoTimeline sixty(ToMicroHertz(70.0), 60);
  std::vector<uint64_t> shown;
  for (uint64_t frame = 0; frame < 13; ++frame) shown.push_back(sixty.RetraceOfFrame(frame));
  EXPECT_EQ(shown, (std::vector<uint64_t>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 14}));
  EXPECT_EQ(sixty.RetraceOfFrame(3600), 4200u);

  const VideoTimeline own(ToMicroHertz(59.7), 0);
  EXPECT_EQ(own.RetraceOfFrame(597), 597u);
}

TEST(VideoTimeline, LengthAndRetracesAreRoundedToTheNearest) {
  const VideoTimeline seventy(ToMicroHertz(70.0), 0);
  EXPECT_EQ(seventy.FramesFor(60'000'000'000), 4200u);
  EXPECT_EQ(seventy.FramesFor(0), 1u);  // a video holds a frame
  // The PC's retrace times are whole nanoseconds, rounded down.
  EXPECT_EQ(seventy.RetraceAt(14'285'714), 1u);
  EXPECT_EQ(seventy.RetraceAt(28'571'428), 2u);
  EXPECT_EQ(seventy.RetraceAt(7'142'856), 0u);
  EXPECT_EQ(VideoTimeline(ToMicroHertz(70.0), 60).FramesFor(60'000'000'000), 3600u);
  EXPECT_EQ(VideoTimeline(ToMicroHertz(59.7), 0).FramesFor(10'000'000'000), 597u);
}

}  // namespace
}  // namespace orbilux
