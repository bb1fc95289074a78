// The settings the page's address asks for, read from its query
// (location.search) by the command line's own checks: ?refresh=HZ|display
// (or host) as --refresh (without it, the display's rate divided by the
// whole number that brings it nearest 70, as the window's), ?test for the headless program's
// virtual clock, ?frames=N as --frames, and with ?test, ?record to record the run as
// --record does; ?video-rate=N as --video-rate, the frames a second of the
// page's videos. A refused value is said on the page and the default is
// used; a parameter given twice counts as first given, as in the browser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/emulated_pc.h"

namespace orbilux {

struct PageQuery {
  double refreshHz = kDefaultRefreshHz;
  bool refreshFollowsDisplay = false;  // refreshHz comes from the display's measured rate
  int64_t testFrames = -1;  // ?test: end after this frame (?frames=, else 0); -1: no test
  bool testRecord = false;  // ?test&record: the run is recorded from start to end
  int videoRate = 0;        // ?video-rate=N: a video's frames a second; 0: the run's own
  std::string problems;     // what was refused and what is used instead; empty: nothing
};

// `search` as location.search gives it ("?a=b&c", or empty); `displayHz` the
// display's rate the page measured, 0 if it could not.
PageQuery ReadPageQuery(std::string_view search, double displayHz);

}  // namespace orbilux
