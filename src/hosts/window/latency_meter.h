// How long a key takes to show: from its arrival at the window, and from the
// demo's read of it, to the present of the first page drawn after that read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hosts/window/duration_histogram.h"
#include "pc/key_buffer.h"

namespace orbilux {

class LatencyMeter {
 public:
  // A key went into the PC's buffer at `now`.
  void KeyArrived(int64_t now);
  // Frame `frame` ended at `now` (frame 0: the prompt was answered) with
  // `keysLeft` keys still in the PC's buffer: the keys that left it since
  // were read by the demo.
  void FrameEnded(size_t keysLeft, int64_t frame, int64_t now);
  // A graphics page was presented at `now`.
  void PagePresented(int64_t now);

  const DurationHistogram& FromArrival() const { return fromArrival_; }
  const DurationHistogram& FromRead() const { return fromRead_; }

 private:
  struct ReadKey {
    int64_t arrival = 0;
    int64_t read = 0;
    int64_t frame = 0;
  };

  // When each key still in the PC's buffer arrived, oldest first.
  std::array<int64_t, KeyBuffer::kCapacity + 1> pending_{};
  size_t pendingHead_ = 0;
  size_t pendingCount_ = 0;
  // Keys the demo read whose effect is not yet shown.
  std::array<ReadKey, 8> readKeys_{};
  size_t readCount_ = 0;
  int64_t lastEndedFrame_ = 0;
  DurationHistogram fromArrival_;
  DurationHistogram fromRead_;
};

}  // namespace orbilux
