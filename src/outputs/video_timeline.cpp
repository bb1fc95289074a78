/*
 * Maps time since the first picture to retraces and frames, and those two counts to each other, in
 * whole numbers with 128-bit products, so a long run gathers no rounding drift. With no video rate
 * set, frames and retraces are one count. Otherwise RetraceOfFrame rounds down and FramesBefore,
 * its inverse, rounds up, so the two must keep the same ratio.
 */
#include "outputs/video_timeline.h"

#include <algorithm>
#include <numeric>

namespace orbilux {
namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr uint64_t kMicro = 1'000'000;
constexpr uint64_t kFemtosPerSecond = 1'000'000'000'000'000;  // ns/s x micro-Hz/Hz

// `nanos` x `microHz` / 10^15, rounded to the nearest.
uint64_t NearestCount(int64_t nanos, uint64_t microHz) {
  if (nanos <= 0) return 0;
  // The added half makes the division round to nearest: at 70 Hz, 14'285'714 ns falls just short
  // of one retrace and still counts as 1.
  const Uint128 scaled = static_cast<Uint128>(nanos) * microHz + kFemtosPerSecond / 2;
  return static_cast<uint64_t>(scaled / kFemtosPerSecond);
}

FrameRate Reduced(uint64_t numerator, uint64_t denominator) {
  const uint64_t common = std::gcd(numerator, denominator);
  return FrameRate{static_cast<int64_t>(numerator / common),
                   static_cast<int64_t>(denominator / common)};
}

}  // namespace

// rate_ reads microHz_, so microHz_ must stay declared first. The minimum of 1 keeps FramesBefore
// from dividing by zero.
VideoTimeline::VideoTimeline(uint64_t retraceMicroHz, int videoRate)
    : microHz_(std::max<uint64_t>(retraceMicroHz, 1)),
      videoRate_(videoRate),
      rate_(videoRate > 0 ? FrameRate{videoRate, 1} : Reduced(microHz_, kMicro)) {}

uint64_t VideoTimeline::RetraceAt(int64_t sinceFirst) const {
  return NearestCount(sinceFirst, microHz_);
}

uint64_t VideoTimeline::RetraceOfFrame(uint64_t frame) const {
  if (videoRate_ <= 0) return frame;
  return static_cast<uint64_t>(static_cast<Uint128>(frame) * microHz_ /
                               (static_cast<Uint128>(videoRate_) * kMicro));
}

uint64_t VideoTimeline::FramesFor(int64_t sinceFirst) const {
  const uint64_t frames =
      videoRate_ <= 0 ? NearestCount(sinceFirst, microHz_)
                      : NearestCount(sinceFirst, static_cast<uint64_t>(videoRate_) * kMicro);
  return std::max<uint64_t>(frames, 1);
}

uint64_t VideoTimeline::FramesBefore(uint64_t retrace) const {
  if (videoRate_ <= 0) return retrace;
  // The least j with floor(j x microHz / (rate x 10^6)) >= retrace.
  const Uint128 scaled =
      static_cast<Uint128>(retrace) * (static_cast<Uint128>(videoRate_) * kMicro);
  // Rounds up: from 70 to 60 Hz, retrace 6 gives 5.14, so 6 frames come before it.
  return static_cast<uint64_t>((scaled + microHz_ - 1) / microHz_);
}

uint64_t VideoTimeline::FramesAtEnd(int64_t sinceFirst, uint64_t lastRetrace) const {
  const uint64_t frames = FramesFor(sinceFirst);
  // Retrace 0 is the first picture, which FramesFor's minimum of one frame already covers.
  if (lastRetrace == 0 || lastRetrace < RetraceAt(sinceFirst)) return frames;
  return std::max(frames, FramesBefore(lastRetrace) + 1);
}

}  // namespace orbilux
