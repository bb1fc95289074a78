// The times of a video: one frame per retrace of the run, at the run's own
// rate as an exact fraction (70/1; 59.7 Hz is 597/10), or at a rate asked
// for. At another rate, video frame j shows the retrace due at its time,
// retrace floor(j x run rate / video rate): from 70 to 60 a second, retraces
// 6, 13, 20, ... (every seventh) are left out, the same ones every time.
// Every video of the program is timed here: the native recorder's and the
// page's (its captures' program hands the page's script these counts).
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
  // The frames before the first one that shows retrace `retrace` or a later
  // one: a picture shown from `retrace` on is in none of them.
  uint64_t FramesBefore(uint64_t retrace) const;
  // The frames of a video that ends `sinceFirst` ns after its first picture,
  // its last picture shown from retrace `lastRetrace`: FramesFor, but a last
  // picture shown at the end itself (after the first) gets a frame of its
  // own, so that the last frame is what the run ended with.
  uint64_t FramesAtEnd(int64_t sinceFirst, uint64_t lastRetrace) const;

 private:
  uint64_t microHz_;
  int videoRate_;
  FrameRate rate_;
};

}  // namespace orbilux
