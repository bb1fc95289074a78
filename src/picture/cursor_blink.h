// The text screen's cursor blinks at the retrace rate: on for 8 retrace
// periods, off for 8.
#pragma once

#include <cstdint>

namespace orbilux {

class CursorBlink {
 public:
  // Blinks at `retraceHz`, on from `startNanos`.
  CursorBlink(double retraceHz, int64_t startNanos);
  bool On(int64_t nowNanos) const;
  // The time from `nowNanos` to the next change.
  int64_t NanosToToggle(int64_t nowNanos) const;

 private:
  int64_t halfPeriod_;
  int64_t start_;
};

}  // namespace orbilux
