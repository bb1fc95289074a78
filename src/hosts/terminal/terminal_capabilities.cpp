/*
 * Turns the terminal's answers into capability fields, one event at a time, and derives the next
 * queries and the pixel protocol from them. The order matters: the sixel queries depend on the
 * first DA1 answer, and the protocol choice on the answers to both batches. A field no answer has
 * filled keeps its default, which reads as unsupported or not told.
 */
#include "hosts/terminal/terminal_capabilities.h"

namespace orbilux {

namespace {
// The DECRQM mode number of synchronized output.
constexpr int32_t kSynchronizedOutputMode = 2026;
// XTSMGRAPHICS items.
constexpr int32_t kColourRegisters = 1;
constexpr int32_t kSixelSize = 2;
constexpr int kPaletteColours = 16;
}  // namespace

bool Capabilities::Take(const TerminalEvent& event) {
  switch (event.kind) {
    case TerminalEvent::Kind::Key: return false;
    case TerminalEvent::Kind::PrimaryAttributes:
      answered = true;
      // Counts up where `answered` stays true, so a wait that remembers the old count can tell the
      // second DA1 answer from the first.
      ++answers;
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
    case TerminalEvent::Kind::GraphicsAttribute: {
      const TerminalEvent::GraphicsValue& g = event.graphics;
      // A refused request leaves the fields at 0, but the event is still consumed so that it is
      // not handled as a key.
      if (g.status != 0) return true;
      if (g.item == kSixelSize && g.first > 0 && g.second > 0) {
        sixelWidth = g.first;
        sixelHeight = g.second;
      } else if (g.item == kColourRegisters && g.first > 0) {
        colourRegisters = g.first;
      }
      return true;
    }
    case TerminalEvent::Kind::CellSize:
      if (event.cell.height > 0 && event.cell.width > 0) {
        cellHeight = event.cell.height;
        cellWidth = event.cell.width;
      }
      return true;
  }
  return false;
}

void Capabilities::FillCellSize(const tty::Size& size) {
  // Testing the width is enough, since Take sets both sizes together. The division rounds down:
  // 1290 pixels over 80 columns give 16.
  if (cellWidth == 0 && size.pixelWidth > 0 && size.pixelHeight > 0) {
    cellWidth = size.pixelWidth / size.columns;
    cellHeight = size.pixelHeight / size.rows;
  }
}

std::string CapabilityQueries(bool pixels) {
  std::string query = "\x1b[?u\x1b[?2026$p\x1b[16t";
  if (pixels) query += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  query += "\x1b[c";
  return query;
}

std::string SixelQueries(const Capabilities& capabilities, bool pixels) {
  if (!pixels || !capabilities.answered || !capabilities.sixel || capabilities.kittyGraphics) {
    return {};
  }
  // Read the sixel image size and the colour registers in force (xterm
  // answers only with the third parameter present).
  return "\x1b[?2;1;0S\x1b[?1;1;0S\x1b[c";
}

std::optional<PixelProtocol> PixelProtocolOf(const Capabilities& capabilities) {
  if (capabilities.kittyGraphics) return PixelProtocol::Kitty;
  // Zero registers means the terminal did not tell, which does not rule sixel out; a reported 8
  // does, 16 is enough.
  if (capabilities.sixel &&
      (capabilities.colourRegisters == 0 || capabilities.colourRegisters >= kPaletteColours)) {
    return PixelProtocol::Sixel;
  }
  return std::nullopt;
}

}  // namespace orbilux
