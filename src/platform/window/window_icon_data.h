// The program's icon as the window shows it: the craft of the installed
// 64x64 icon, cut from the same headless flight at build time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orbilux {

inline constexpr int kWindowIconSize = 64;
inline constexpr size_t kWindowIconBytes = size_t{kWindowIconSize} * kWindowIconSize * 4;

// RGBA, row by row from the top; black is transparent.
extern const std::array<uint8_t, kWindowIconBytes> kWindowIconRgba;

}  // namespace orbilux
