// The cells, colours and text characters a terminal is drawn with, chosen
// from what its environment says it can show: TERM, COLORTERM and the locale.
//
//   a VT100 (TERM vt100, vt102)   ascii cells, no colour, ASCII text
//   a locale that is not UTF-8    ascii cells, ASCII text; colours as TERM says
//   the Linux console (TERM linux) ascii cells, its 16 colours, text in the
//                                 characters its default font has
//   anything else                 braille cells, colours as TERM and COLORTERM
//                                 say, text in UTF-8
//
// The locale is the first of LC_ALL, LC_CTYPE and LANG that is set and not
// empty; none is the C locale, which is not UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hosts/terminal/cell_diff.h"
#include "hosts/terminal/cells.h"
#include "hosts/terminal/downscaler.h"

namespace orbilux {

enum class TextCharacters : uint8_t {
  Unicode,       // every character, as UTF-8
  LinuxConsole,  // UTF-8, only the characters of the Linux console's default font
  Ascii          // 7-bit ASCII only
};

// Why the choice was made.
enum class CellReason : uint8_t { Unicode, NotUtf8, LinuxConsole, Vt100 };

// The environment variables the choice reads; null for one that is not set.
struct TerminalNames {
  const char* term = nullptr;
  const char* colourTerm = nullptr;
  const char* lcAll = nullptr;
  const char* lcCtype = nullptr;
  const char* lang = nullptr;
};

struct CellChoice {
  CellKind kind = CellKind::Braille;
  ColourDepth depth = ColourDepth::Sixteen;
  TextCharacters text = TextCharacters::Unicode;
  CellReason reason = CellReason::Unicode;
  friend bool operator==(const CellChoice&, const CellChoice&) = default;
};

CellChoice ChooseCells(const TerminalNames& names);

// The variables of this process's environment.
TerminalNames TerminalNamesOfEnvironment();

// What the text's characters are written as; characters the terminal cannot
// show take an ASCII look-alike.
const TextGlyphs& TextGlyphsOf(TextCharacters text);

// One phrase for --stats: the cells, why, the colours and the text.
// `asked`: what --cells named, empty where it was not given.
std::string CellChoiceText(const CellChoice& choice, std::string_view asked);

}  // namespace orbilux
