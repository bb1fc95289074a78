/*
 * Derives the cursor's blink from the clock alone: whole half periods since the start are counted,
 * even counts meaning on, so calls change no state.
 */
#include "picture/cursor_blink.h"

namespace orbilux {
namespace {

constexpr int kRetracesPerHalfBlink = 8;

}  // namespace

CursorBlink::CursorBlink(double retraceHz, int64_t startNanos)
    : halfPeriod_(static_cast<int64_t>(kRetracesPerHalfBlink * 1e9 / retraceHz)),
      start_(startNanos) {}

bool CursorBlink::On(int64_t nowNanos) const {
  return ((nowNanos - start_) / halfPeriod_) % 2 == 0;
}

int64_t CursorBlink::NanosToToggle(int64_t nowNanos) const {
  return halfPeriod_ - (nowNanos - start_) % halfPeriod_;
}

}  // namespace orbilux
