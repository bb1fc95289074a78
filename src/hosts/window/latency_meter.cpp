#include "hosts/window/latency_meter.h"

namespace orbilux {

void LatencyMeter::KeyArrived(int64_t now) {
  pending_[(pendingHead_ + pendingCount_) % pending_.size()] = now;
  ++pendingCount_;
}

void LatencyMeter::FrameEnded(size_t keysLeft, int64_t frame, int64_t now) {
  lastEndedFrame_ = frame;
  while (pendingCount_ > keysLeft) {
    const int64_t arrival = pending_[pendingHead_];
    pendingHead_ = (pendingHead_ + 1) % pending_.size();
    --pendingCount_;
    if (frame > 0 && readCount_ < readKeys_.size()) {
      readKeys_[readCount_++] = ReadKey{arrival, now, frame};
    }
  }
}

void LatencyMeter::PagePresented(int64_t now) {
  // A key read in frame n is drawn in frame n + 1, whose page is shown at
  // the flip that starts frame n + 2, right after frame n + 1 ended.
  size_t kept = 0;
  for (size_t i = 0; i < readCount_; ++i) {
    const ReadKey& key = readKeys_[i];
    if (lastEndedFrame_ > key.frame) {
      fromArrival_.Add(now - key.arrival);
      fromRead_.Add(now - key.read);
    } else {
      readKeys_[kept++] = key;
    }
  }
  readCount_ = kept;
}

}  // namespace orbilux
