// The times of a video: one frame per retrace of the run, at the run's own
// rate as an exact fraction (70/1; 59.7 Hz is 597/10), or at a rate asked
// for. At another rate, video frame j shows the retrace due at its time,
// retrace floor(j x run rate / video rate): from 70 to 60 a second, retraces
// 6, 13, 20, ... (every seventh) are left out, the same ones every time.
#pragma once

#include <cstdint>

namespace orbilux {

// A rate as a fraction, in lowest terms.
struct FrameRate {
  int64_t numerator = 70;
  int64_t denominator = 1;
  friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

class VideoTimeline {
 public:
  // `retraceMicroHz`: the run's retraces per second in millionths (see
  // ToMicroHertz); `videoRate`: frames per second of the video, 0 for the
  // run's own.
  VideoTimeline(uint64_t retraceMicroHz, int videoRate);

  FrameRate Rate() const { return rate_; }
  // The retrace a picture shown `sinceFirst` ns after the first one belongs
  // to: the nearest one, so that a clock's rounding to the nanosecond does not
  // move it.
  uint64_t RetraceAt(int64_t sinceFirst) const;
  // The retrace video frame `frame` shows.
  uint64_t RetraceOfFrame(uint64_t frame) const;
  // The frames of a video that ends `sinceFirst` ns after its first picture
  // (the nearest whole number, at least 1).
  uint64_t FramesFor(int64_t sinceFirst) const;

 private:
  uint64_t microHz_;
  int videoRate_;
  FrameRate rate_;
};

}  // namespace orbilux
