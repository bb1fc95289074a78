// Puts the PC's screen into terminal cells: the text screen cell for cell,
// the graphics screen as a picture of cells (or of pixels, where the terminal
// draws them), and writes what changed since the last frame.
#pragma once

#include <memory>
#include <optional>

#include "hosts/terminal/byte_buffer.h"
#include "hosts/terminal/cell_diff.h"
#include "hosts/terminal/cells.h"
#include "hosts/terminal/downscaler.h"
#include "hosts/terminal/pixel_picture.h"
#include "hosts/terminal/terminal_capabilities.h"
#include "hosts/terminal/tty.h"
#include "pc/screen.h"
#include "picture/change_tracker.h"
#include "picture/picture.h"
#include "picture/picture_fit.h"

namespace orbilux {

class ScreenComposer {
 public:
  // The text's characters are written as `text` gives them.
  ScreenComposer(CellKind kind, ColourDepth depth, const TextGlyphs& text);

  // Draws the graphics screen in real pixels from now on.
  void UsePixels(PixelProtocol protocol);
  bool UsesPixels() const { return pixelPicture_ != nullptr; }
  // The next frame draws everything anew.
  void RequestRepaint() { fullRepaint_ = true; }
  // The layout must be worked out again before the next frame of `mode`.
  bool NeedsLayout(ScreenMode mode) const { return fullRepaint_ || mode != layoutMode_; }
  // Lays the screen out on a terminal of `size`.
  void Layout(ScreenMode mode, const tty::Size& size, const Capabilities& capabilities);
  // Appends to `out` what turns the terminal's screen into `picture`, inside
  // a synchronized update where the terminal has them. False when nothing is
  // to be sent: nothing changed, or the frame did not fit (the next one then
  // draws everything). The text screen's cursor is the terminal's own, which
  // blinks by itself, so the picture's blink is not looked at.
  bool Compose(const Picture& picture, bool synchronized, ByteBuffer& out);

 private:
  void ComposeCells(const Picture& picture);
  void PlaceCursor(const Picture& picture, bool moved, ByteBuffer& out);

  CellKind kind_;
  const TextGlyphs* text_;
  CellDiff diff_;
  std::unique_ptr<Cell[]> shown_, next_;
  std::unique_ptr<Downscaler> downscaler_;
  // The picture's cells as last drawn, and what changed in the page since.
  std::unique_ptr<Cell[]> pictureCells_;
  std::unique_ptr<ChangeTracker> pageChanges_;
  bool pictureDrawn_ = false;
  std::unique_ptr<PixelPicture> pixelPicture_;
  PixelProtocol protocol_ = PixelProtocol::Sixel;

  ScreenMode layoutMode_ = ScreenMode::Text;
  int terminalColumns_ = 0, terminalRows_ = 0;
  int columns_ = 80, rows_ = 24;
  CellRect picture_;
  bool cursorKnown_ = false, cursorVisible_ = false;
  int cursorRow_ = 0, cursorColumn_ = 0;
  bool fullRepaint_ = true;
};

}  // namespace orbilux
