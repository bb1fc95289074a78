/*
 * Builds the bytes that bring the terminal from the last frame to the next. Layout must run first,
 * and again when the mode or terminal size changes; Compose then fills `next_` with the wanted
 * cells, encodes the difference from `shown_`, adds the pixel picture if one is used, and places
 * the cursor last. A full repaint resets all that is remembered about the terminal, and is also
 * how the composer recovers from an output that overflowed.
 */
#include "hosts/terminal/screen_composer.h"

#include <algorithm>
#include <string_view>

#include "hosts/terminal/page_text.h"

namespace orbilux {

namespace {
constexpr std::string_view kSyncBegin = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";
constexpr std::string_view kNotice = "Enlarge the terminal to 80x25 to see the whole screen";
// What a cell holds after a clear: the terminal's own background, which may
// be any colour; every cell drawn is written over it.
constexpr Cell kClearedCell{U'\0', 0xFF, 0xFF};
}  // namespace

// Only the address of `text` is kept, so the glyph table must outlive the composer. The cell
// arrays have the largest size from the start, so a new layout allocates none.
ScreenComposer::ScreenComposer(CellKind kind, ColourDepth depth, const TextGlyphs& text)
    : kind_(kind),
      text_(&text),
      diff_(depth),
      shown_(std::make_unique<Cell[]>(kMaxCells)),
      next_(std::make_unique<Cell[]>(kMaxCells)),
      downscaler_(std::make_unique<Downscaler>()),
      pictureCells_(std::make_unique<Cell[]>(kMaxCells)),
      pageChanges_(std::make_unique<ChangeTracker>()) {}

// The new picture gets its place, size and protocol only at the next Layout.
void ScreenComposer::UsePixels(PixelProtocol protocol) {
  protocol_ = protocol;
  pixelPicture_ = std::make_unique<PixelPicture>();
}

void ScreenComposer::Layout(ScreenMode mode, const tty::Size& size,
                            const Capabilities& capabilities) {
  // Compares the size as reported, before clamping, so a change beyond the supported maximum
  // repaints too.
  if (size.columns != terminalColumns_ || size.rows != terminalRows_) fullRepaint_ = true;
  if (mode != layoutMode_) fullRepaint_ = true;
  terminalColumns_ = size.columns;
  terminalRows_ = size.rows;
  columns_ = std::clamp(size.columns, 1, kMaxTerminalColumns);
  rows_ = std::clamp(size.rows, 1, kMaxTerminalRows);
  layoutMode_ = mode;
  // Height over width of a cell, taken as 2 when the terminal gives no size; a cell of 8x18 pixels
  // makes it 2.25.
  double aspect = 2.0;
  if (capabilities.cellWidth > 0 && capabilities.cellHeight > 0) {
    aspect = static_cast<double>(capabilities.cellHeight) / capabilities.cellWidth;
  }
  picture_ = FitCellPicture(columns_, rows_, aspect);
  downscaler_->Configure(kind_, picture_.columns, picture_.rows);
  // The cells kept in `pictureCells_` were made for the old layout, so the next frame draws all of
  // them again.
  pictureDrawn_ = false;
  if (pixelPicture_) {
    // The limits come first because Configure is what applies them.
    pixelPicture_->LimitSixelSize(capabilities.sixelWidth, capabilities.sixelHeight);
    pixelPicture_->Configure(protocol_, picture_, capabilities.cellWidth, capabilities.cellHeight);
  }
}

bool ScreenComposer::Compose(const Picture& picture, bool synchronized, ByteBuffer& out) {
  out.Clear();
  if (synchronized) out.Append(kSyncBegin);
  // Marks where the frame's own bytes start. If nothing follows, the result is false even though
  // `out` may hold the opening sync sequence, so the caller must go by the result.
  const size_t head = out.Size();
  if (fullRepaint_) {
    // Attributes are reset before the clear, so that the screen is not filled with the last
    // background used.
    out.Append("\x1b[0m\x1b[H\x1b[2J");
    std::fill_n(shown_.get(), kMaxCells, kClearedCell);
    diff_.ForgetColours();
    if (pixelPicture_) pixelPicture_->Invalidate();
    cursorKnown_ = false;
    pictureDrawn_ = false;
    fullRepaint_ = false;
  }
  ComposeCells(picture);
  // Under a pixel picture the wanted cells stay blank, so once they are shown as blank the diff
  // has nothing to write over the image.
  diff_.Encode(shown_.get(), next_.get(), columns_, rows_, 0, 0, out);
  if (picture.Graphics() && pixelPicture_) {
    if (!pixelPicture_->Encode(picture.ShownPage(), out)) pixelPicture_->Invalidate();
  }
  // Whatever was appended may have moved the terminal's cursor, so it has to be put back even if
  // the program's cursor stayed where it was.
  PlaceCursor(picture, out.Size() > head, out);
  if (out.Size() == head) return false;
  if (synchronized) out.Append(kSyncEnd);
  if (out.Overflowed()) {
    // Cut off: what the terminal shows is unknown now.
    fullRepaint_ = true;
    return false;
  }
  return true;
}

void ScreenComposer::ComposeCells(const Picture& picture) {
  std::fill_n(next_.get(), columns_ * rows_, kBlankCell);
  if (picture.Graphics()) {
    if (!pixelPicture_) {
      // Only the cells over pixels that changed are drawn again.
      const Page& page = picture.ShownPage();
      if (!pictureDrawn_) {
        // Forgetting and then updating makes this page the one that later changes are measured
        // against, to match the full draw below.
        pageChanges_->ForgetAll();
        pageChanges_->UpdateShownPage(picture.Screen());
        downscaler_->Draw(page, pictureCells_.get(), picture_.columns);
        pictureDrawn_ = true;
      } else if (pageChanges_->UpdateShownPage(picture.Screen())) {
        downscaler_->DrawChanged(page, *pageChanges_, pictureCells_.get(), picture_.columns);
      }
      // Printed text goes into `next_` and not into `pictureCells_`, so text that disappears
      // leaves no trace in the kept picture.
      Cell* cells = next_.get() + picture_.top * columns_ + picture_.left;
      for (int row = 0; row < picture_.rows; ++row) {
        std::copy_n(pictureCells_.get() + row * picture_.columns, picture_.columns,
                    cells + row * columns_);
      }
      DrawPageText(picture.ShownPageText(), *text_, picture_.columns, picture_.rows, cells,
                   columns_);
    }
    return;
  }
  const ScreenMemory& screen = picture.Screen();
  const bool small = columns_ < kTextColumns || rows_ < kTextRows;
  // A small terminal gives its last row to the notice: 100x20 shows 19 text rows, and a single row
  // shows the notice alone.
  const int rows = std::min(small ? rows_ - 1 : rows_, kTextRows);
  const int columns = std::min(columns_, kTextColumns);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const TextCell& text = screen.Cell(row + 1, column + 1);
      Cell& cell = next_[static_cast<size_t>(row * columns_ + column)];
      cell.glyph = (*text_)[text.character];
      cell.foreground = static_cast<uint8_t>(text.attribute & 0x0F);
      // The high four bits are all background: attribute 0x9E is colour 14 on colour 9.
      cell.background = static_cast<uint8_t>(text.attribute >> 4 & 0x0F);
    }
  }
  if (small) {
    Cell* notice = next_.get() + (rows_ - 1) * columns_;
    const int length = std::min(columns_, static_cast<int>(kNotice.size()));
    for (int i = 0; i < length; ++i) {
      notice[i] = Cell{static_cast<char32_t>(kNotice[static_cast<size_t>(i)]), 0, 7};
    }
  }
}

// The text screen shows its cursor where the next character goes; the
// graphics screen shows none.
void ScreenComposer::PlaceCursor(const Picture& picture, bool moved, ByteBuffer& out) {
  const ScreenMemory& screen = picture.Screen();
  const bool visible =
      !picture.Graphics() && screen.cursorRow <= rows_ && screen.cursorColumn <= columns_;
  if (!visible) {
    // Sent only when the cursor is shown or its state is unknown, so an unchanged graphics frame
    // adds no bytes.
    if (!cursorKnown_ || cursorVisible_) out.Append("\x1b[?25l");
    cursorVisible_ = false;
    cursorKnown_ = true;
    return;
  }
  if (!moved && cursorKnown_ && cursorVisible_ && cursorRow_ == screen.cursorRow &&
      cursorColumn_ == screen.cursorColumn) {
    return;
  }
  // The position comes before the show sequence, so the cursor does not appear at its old place
  // first.
  out.Append("\x1b[");
  out.AppendNumber(static_cast<uint32_t>(screen.cursorRow));
  out.AppendChar(';');
  out.AppendNumber(static_cast<uint32_t>(screen.cursorColumn));
  out.Append("H\x1b[?25h");
  cursorKnown_ = cursorVisible_ = true;
  cursorRow_ = screen.cursorRow;
  cursorColumn_ = screen.cursorColumn;
}

}  // namespace orbilux
