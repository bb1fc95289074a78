// What the terminal can do: the queries sent at start, what their answers
// mean, and the picture the answers allow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hosts/terminal/input_parser.h"
#include "hosts/terminal/pixel_picture.h"
#include "hosts/terminal/tty.h"

namespace orbilux {

// How long the queries may take before the terminal's DA1 answer.
inline constexpr int64_t kQueryTimeoutNanos = 300'000'000;

// What the terminal said about itself in answer to the queries.
struct Capabilities {
  bool answered = false;  // the DA1 answer came
  int answers = 0;        // DA1 answers so far
  bool sixel = false;
  bool kittyKeyboard = false;
  bool kittyGraphics = false;
  bool synchronizedOutput = false;
  int cellWidth = 0, cellHeight = 0;  // pixels, 0 when not told
  // The largest sixel image shown, and the sixel colour registers; 0 when
  // not told.
  int sixelWidth = 0, sixelHeight = 0;
  int colourRegisters = 0;

  // Takes in an answer; false when `event` is no answer (a key).
  bool Take(const TerminalEvent& event);
  // Where the terminal did not tell the cell size, the window's size in
  // pixels over its cells gives it.
  void FillCellSize(const tty::Size& size);
};

// The queries: the keyboard protocol, synchronized output and the cell size;
// with `pixels` also the kitty graphics protocol. The DA1 query goes last,
// since every terminal answers it: its answer ends the wait.
std::string CapabilityQueries(bool pixels);

// What is asked once the DA1 answer came, with `pixels`, of a terminal that
// listed sixel and does not speak the kitty graphics protocol: the sixel
// image size and colour registers (XTSMGRAPHICS, which terminals without
// sixel may take for a broken sequence), then DA1 again to end the wait.
// Empty where nothing more is asked.
std::string SixelQueries(const Capabilities& capabilities, bool pixels);

// The protocol pixels are drawn with, or nothing where the terminal speaks
// none: kitty graphics before sixel, and sixel only with the 16 colour
// registers the palette takes (where the terminal tells how many it has).
std::optional<PixelProtocol> PixelProtocolOf(const Capabilities& capabilities);

}  // namespace orbilux
