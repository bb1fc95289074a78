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

// A picture shown from a retrace is in no frame before the first that shows
// that retrace or a later one: against RetraceOfFrame itself, frame by
// frame, at rates that leave retraces out, that show some twice, and the
// run's own.
TEST(VideoTimeline, FramesBeforeARetraceEndWhereItIsFirstShown) {
  struct Case {
    double hz;
    int videoRate;
  };
  const Case cases[] = {{70.0, 60}, {70.0, 0},    {59.7, 60},   {59.7, 0},  {70.0, 1},
                        {60.0, 60}, {59.951, 60}, {70.0, 1000}, {144.0, 60}};
  for (const Case& c : cases) {
    const VideoTimeline timeline(ToMicroHertz(c.hz), c.videoRate);
    uint64_t frame = 0;
    for (uint64_t retrace = 0; retrace < 2000; ++retrace) {
      while (timeline.RetraceOfFrame(frame) < retrace) ++frame;
      ASSERT_EQ(timeline.FramesBefore(retrace), frame)
          << c.hz << " Hz to " << c.videoRate << ", retrace " << retrace;
    }
  }
  // An hour at 70 Hz to 60: every seventh retrace left out.
  EXPECT_EQ(VideoTimeline(ToMicroHertz(70.0), 60).FramesBefore(252'000), 216'000u);
  EXPECT_EQ(VideoTimeline(ToMicroHertz(70.0), 60).FramesBefore(7), 6u);
  EXPECT_EQ(VideoTimeline(ToMicroHertz(70.0), 60).FramesBefore(6), 6u);
}

// A video's last frame is what the run ended with: a picture shown at the
// end itself gets a frame of its own; one shown before the end's retrace
// lasts as long as the video does, and in a video that leaves retraces out
// a picture whose retrace is left out may be in no frame at all.
TEST(VideoTimeline, TheLastPictureShownAtTheEndGetsAFrame) {
  constexpr int64_t kRetrace = 14'285'714;  // ns, at 70 Hz
  struct Case {
    int videoRate;
    int64_t end;           // ns after the first picture
    uint64_t lastRetrace;  // of the last picture shown
    uint64_t want;
  };
  const Case cases[] = {
      {0, 0, 0, 1},                   // one picture, ended at once
      {0, 100 * kRetrace, 0, 100},    // one picture held
      {0, 100 * kRetrace, 40, 100},   // the last shown long before the end
      {0, 100 * kRetrace, 100, 101},  // shown at the end itself
      {60, 70 * kRetrace, 0, 60},     // a second at 60
      {60, 70 * kRetrace, 70, 61},    // shown at the end itself
      {60, 7 * kRetrace, 7, 7},       // retrace 7 is frame 6's: a frame more
      {60, 7 * kRetrace, 6, 6},       // retrace 6 is left out, and so is its picture
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VideoTimeline(ToMicroHertz(70.0), c.videoRate).FramesAtEnd(c.end, c.lastRetrace),
              c.want)
        << "at " << c.videoRate << ", ended at " << c.end << " ns, last shown at retrace "
        << c.lastRetrace;
  }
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
