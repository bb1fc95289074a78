// The characters the Linux console can show with its default font: the code
// page 437 characters whose code points the font's Unicode table holds. Made
// at build time from the console font (console-setup's Lat15-Fixed16).
#pragma once

#include <array>

namespace orbilux {

// Indexed by code page 437 character; NUL and 255 are false.
extern const std::array<bool, 256> kConsoleFontHas;

}  // namespace orbilux
