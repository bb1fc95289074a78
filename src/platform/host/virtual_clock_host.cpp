/*
 * Waiting moves only the clock, and presenting passes the screen and time to the hook.
 */
#include "platform/host/virtual_clock_host.h"

#include <algorithm>

namespace orbilux {

void VirtualClockHost::SleepUntil(int64_t deadline, KeyBuffer&) {
  // A deadline already past must not turn the clock back.
  clock_ = std::max(clock_, deadline);
}

void VirtualClockHost::PollKeys(KeyBuffer&) {}

bool VirtualClockHost::WaitForKey(KeyBuffer& keys) {
  if (keys.Empty()) keys.Push(KeyText::Char(' '));
  return true;
}

void VirtualClockHost::Present(const ScreenMemory& screen) {
  if (onPresent_) onPresent_(screen, clock_);
}

}  // namespace orbilux
