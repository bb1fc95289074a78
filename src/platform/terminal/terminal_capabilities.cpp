/*
 * Gathers what a terminal can do from its answers to the start-up queries. The host sends the text
 * from CapabilityQueries, passes each event that comes back through Take, then calls FillCellSize
 * for a cell size still unknown. PixelProtocolOf reads the result last.
 */
#include "platform/terminal/terminal_capabilities.h"

namespace orbilux {

namespace {
// The DECRQM mode number of synchronized output.
constexpr int32_t kSynchronizedOutputMode = 2026;
}  // namespace

bool Capabilities::Take(const TerminalEvent& event) {
  switch (event.kind) {
    case TerminalEvent::Kind::Key: return false;
    case TerminalEvent::Kind::PrimaryAttributes:
      answered = true;
      sixel = event.sixel;
      return true;
    case TerminalEvent::Kind::KittyKeyboard: kittyKeyboard = true; return true;
    case TerminalEvent::Kind::KittyGraphics: kittyGraphics = event.graphicsOk; return true;
    case TerminalEvent::Kind::ModeReport:
      // 1 set, 2 reset: either way the terminal knows the mode.
      if (event.mode.mode == kSynchronizedOutputMode) {
        synchronizedOutput = event.mode.state == 1 || event.mode.state == 2;
      }
      return true;
    case TerminalEvent::Kind::CellSize:
      if (event.cell.height > 0 && event.cell.width > 0) {
        cellHeight = event.cell.height;
        cellWidth = event.cell.width;
      }
      return true;
  }
  return false;
}

// Derives the cell size only while cellWidth is 0, so a size the terminal reported itself stays.
// 1280x800 pixels over 160 columns and 50 rows give cells 8 wide and 16 high.
void Capabilities::FillCellSize(const tty::Size& size) {
  if (cellWidth == 0 && size.pixelWidth > 0 && size.pixelHeight > 0) {
    cellWidth = size.pixelWidth / size.columns;
    cellHeight = size.pixelHeight / size.rows;
  }
}

std::string CapabilityQueries(bool pixels) {
  std::string query = "\x1b[?u\x1b[?2026$p\x1b[16t";
  if (pixels) query += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  // Goes last: its answer sets `answered`, which ends the host's wait, and terminals answer in
  // order.
  query += "\x1b[c";
  return query;
}

std::optional<PixelProtocol> PixelProtocolOf(const Capabilities& capabilities) {
  if (capabilities.kittyGraphics) return PixelProtocol::Kitty;
  if (capabilities.sixel) return PixelProtocol::Sixel;
  return std::nullopt;
}

}  // namespace orbilux
