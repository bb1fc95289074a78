// What the monitor shows at one moment: the shown page in graphics mode, the
// text screen with its cursor in text mode, in the 16 colours of kPalette.
// A host is given one at each present; it is valid during that call only, so
// a host that needs it again later keeps what it needs of it (or asks for a
// redraw), never a pointer into the PC's memory.
#pragma once

#include <array>

#include "pc/screen.h"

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

  // The same screen with the cursor off: what a capture keeps, so that a
  // screenshot or a recording does not depend on the moment of the blink.
  Picture WithoutCursor() const { return Picture(screen_, false); }

  // The picture's 640x350 colour indices. In graphics mode the shown page
  // itself, no copy; in text mode the text screen drawn with the 8x14 font
  // into `text`, with the cursor when CursorOn() (two lines near the foot of
  // its cell, in the cell's colour; none for a place off the screen), and
  // `text` is returned.
  const Page& Pixels(Page& text) const;
  // The same pixels, always in `out`: for a copy that outlives the present.
  void CopyPixels(Page& out) const;

 private:
  const ScreenMemory& screen_;
  bool cursorOn_;
};

}  // namespace orbilux
