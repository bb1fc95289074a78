// Where captures taken in a live run go: a folder of pictures, one file per
// capture named for the local date and time it was taken, never replacing a
// file that is there.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "common/error.h"

namespace orbilux {

// "orbilux-2026-12-22-14-03-07.png" for `attempt` 1; "-2" and on before the
// extension for later attempts, when the earlier names are taken.
std::string CaptureFileName(const std::tm& localTime, int attempt, std::string_view extension);

// Creates `folder` (and its parents) if needed and gives the first name in
// it for `when` that no file has now, joined with the system's separator. Nothing is made under
// that name: a capture is put there complete, and only if the name is still free then (see
// CaptureNameAttempt). A Failure names the folder and says why.
Result<std::string> ClaimCaptureFile(const std::string& folder, std::time_t when,
                                     std::string_view extension);

// The name of attempt `attempt` (1, 2, ...) that follows the name `first`
// gave for attempt 1: "x.png", "x-2.png", "x-3.png" ...
std::string CaptureNameAttempt(std::string_view first, int attempt);

}  // namespace orbilux
