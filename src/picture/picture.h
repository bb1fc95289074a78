// What the monitor shows at one moment: the shown page in graphics mode, the
// text screen with its cursor in text mode, in the 16 colours of kPalette.
// A host is given one at each present; it is valid during that call only, so
// a host that needs it again later keeps what it needs of it (or asks for a
// redraw), never a pointer into the PC's memory.
#pragma once

#include <array>

#include "platform/pc/screen.h"

namespace orbilux {

class Picture {
 public:
  Picture(const ScreenMemory& screen, bool cursorOn) : screen_(screen), cursorOn_(cursorOn) {}

  ScreenMode Mode() const { return screen_.mode; }
  bool Graphics() const { return screen_.mode == ScreenMode::Graphics; }
  // Graphics: the page shown and the characters printed on it.
  const Page& ShownPage() const { return screen_.ShownPage(); }
  const PageText& ShownPageText() const { return screen_.ShownPageText(); }
  // Text: the cells, the cursor's place, and whether the blinking cursor is
  // showing now.
  const ScreenMemory& Screen() const { return screen_; }
  bool CursorOn() const { return cursorOn_; }
  const std::array<Rgb, 16>& Palette() const { return kPalette; }

 private:
  const ScreenMemory& screen_;
  bool cursorOn_;
};

}  // namespace orbilux
