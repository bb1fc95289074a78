// The program's icon as the window shows it: the craft of the installed
// icons, cut from the same headless flight at build time, at each size a
// title bar, a task bar or a switcher asks for (16 to 64 pixels), the small
// ones drawn for their size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orbilux {

struct WindowIconImage {
  int size = 0;                   // pixels wide and tall
  const uint8_t* rgba = nullptr;  // size * size RGBA pixels, row by row from the top
};

// Smallest first; the last is the largest.
extern const WindowIconImage kWindowIcons[];
extern const size_t kWindowIconCount;

}  // namespace orbilux
