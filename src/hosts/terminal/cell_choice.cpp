/*
 * Turns the terminal's environment variables into a choice of cells, colours and text characters,
 * and that choice into glyph tables and a phrase for people. ChooseCells tests the terminal's name
 * and locale in a fixed order, and the first match decides. The text characters it returns select
 * a table in TextGlyphsOf, while CellChoiceText puts the whole choice into words. The choice
 * depends on nothing but the names passed in; the environment itself is read in one separate
 * function.
 */
#include "hosts/terminal/cell_choice.h"

#include <cstdlib>

#include "hosts/terminal/console_font.h"
#include "pc/cp437.h"

namespace orbilux {
namespace {

// Makes an unset variable read as empty, since a string_view must not be built from a null
// pointer.
std::string_view Named(const char* value) { return value != nullptr ? value : ""; }

// The locale that decides the character set: LC_ALL over LC_CTYPE over LANG,
// an empty one counting as unset.
std::string_view CharacterLocale(const TerminalNames& names) {
  for (const char* value : {names.lcAll, names.lcCtype, names.lang}) {
    if (!Named(value).empty()) return value;
  }
  return {};
}

// "en_GB.UTF-8", "C.utf8", "de_DE.UTF-8@euro", or a locale named "UTF-8" alone.
bool IsUtf8Locale(std::string_view locale) {
  const size_t dot = locale.find('.');
  // Without a dot the whole name is taken as the codeset, so "UTF-8" passes and "en_GB" does not.
  // The next line cuts a modifier such as "@euro".
  std::string_view codeset = dot == std::string_view::npos ? locale : locale.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string letters;
  // Dropping dashes and underscores and lowering A to Z brings "UTF-8", "utf8" and "UTF_8" to the
  // same "utf8".
  for (const char c : codeset) {
    if (c == '-' || c == '_') continue;
    letters += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return letters == "utf8";
}

// Takes the name alone or with a dash after it: "vt100" and "vt100-am" match vt100, "vt1000" does
// not.
bool IsTermOf(std::string_view term, std::string_view name) {
  return term == name || (term.starts_with(name) && term.substr(name.size()).starts_with('-'));
}

// ASCII look-alikes of code page 437's characters 0x00..0x1F and 0x80..0xFF:
// letters without their accents, arrows as < > ^ v, lines as - | = +, blocks
// and shades as # : . (0x7F, the house, is '^').
constexpr std::string_view kLowAscii = " oo*****#o#*****><|!PS-|^v><L-^v";
// Eight rows of sixteen, indexed by the character less 0x80: 0xC4, a horizontal line, is the fifth
// of the fifth row, '-'.
constexpr std::string_view kHighAscii =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
static_assert(kLowAscii.size() == 32 && kHighAscii.size() == 128);

// Characters 0x20 to 0x7E are ASCII already and come back unchanged.
char32_t AsciiLookAlike(uint8_t character) {
  if (character < 0x20) return static_cast<char32_t>(kLowAscii[character]);
  if (character == 0x7F) return U'^';
  if (character >= 0x80) return static_cast<char32_t>(kHighAscii[character - 0x80u]);
  return character;
}

TextGlyphs MakeTextGlyphs(TextCharacters text) {
  TextGlyphs glyphs{};
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const auto character = static_cast<uint8_t>(i);
    const char32_t unicode = kCp437ToUnicode[character];
    const bool shown =
        text == TextCharacters::Unicode ||
        (text == TextCharacters::Ascii ? unicode < 0x80 : kConsoleFontHas[character]);
    // The blank test comes first, so a blank character is a space in every table, whatever `shown`
    // says.
    glyphs[i] = IsBlankCharacter(character) ? U' ' : shown ? unicode : AsciiLookAlike(character);
  }
  return glyphs;
}

std::string_view KindName(CellKind kind) {
  switch (kind) {
    case CellKind::Braille: return "braille";
    case CellKind::Sextant: return "sextant";
    case CellKind::HalfBlock: return "halfblock";
    case CellKind::Ascii: return "ascii";
  }
  // Reached only by a value that is none of the enumerators.
  return "braille";
}

std::string_view ReasonText(CellReason reason) {
  switch (reason) {
    case CellReason::Unicode: return "a UTF-8 terminal";
    case CellReason::NotUtf8: return "a locale that is not UTF-8";
    case CellReason::LinuxConsole: return "the Linux console";
    case CellReason::Vt100: return "a VT100";
  }
  return "";
}

std::string_view DepthText(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::None: return "no colour";
    case ColourDepth::Sixteen: return "16 colours";
    case ColourDepth::Palette256: return "256 colours";
    case ColourDepth::TrueColour: return "24-bit colour";
  }
  return "";
}

std::string_view TextText(TextCharacters text) {
  switch (text) {
    case TextCharacters::Unicode: return "text in UTF-8";
    case TextCharacters::LinuxConsole: return "text in the Linux console font's characters";
    case TextCharacters::Ascii: return "text in ASCII";
  }
  return "";
}

}  // namespace

CellChoice ChooseCells(const TerminalNames& names) {
  const std::string_view term = Named(names.term);
  // Tested before the locale, so a VT100 gets plain ASCII without colour even where the locale is
  // UTF-8.
  if (IsTermOf(term, "vt100") || IsTermOf(term, "vt102")) {
    return {CellKind::Ascii, ColourDepth::None, TextCharacters::Ascii, CellReason::Vt100};
  }
  const bool console = IsTermOf(term, "linux");
  // The console shows 8 colours and their bright forms, whatever COLORTERM
  // says (it may come from another terminal, over ssh or su).
  const ColourDepth depth =
      console ? ColourDepth::Sixteen : ColourDepthOf(names.colourTerm, names.term);
  // Tested before the console's own case: a Linux console in the C locale keeps its sixteen
  // colours but gets ASCII text, with NotUtf8 as the reason.
  if (!IsUtf8Locale(CharacterLocale(names))) {
    return {CellKind::Ascii, depth, TextCharacters::Ascii, CellReason::NotUtf8};
  }
  if (console) {
    return {CellKind::Ascii, depth, TextCharacters::LinuxConsole, CellReason::LinuxConsole};
  }
  return {CellKind::Braille, depth, TextCharacters::Unicode, CellReason::Unicode};
}

TerminalNames TerminalNamesOfEnvironment() {
  // The order must follow the fields of TerminalNames: all are plain pointers, so a swap would
  // still compile. The strings belong to the environment, and changing it later may leave the
  // pointers stale.
  return {std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("LC_ALL"),
          std::getenv("LC_CTYPE"), std::getenv("LANG")};
}

const TextGlyphs& TextGlyphsOf(TextCharacters text) {
  // All three tables are built on the first call, whichever is asked for, and last until the
  // program ends, so callers may keep the reference.
  static const TextGlyphs kUnicode = MakeTextGlyphs(TextCharacters::Unicode);
  static const TextGlyphs kConsole = MakeTextGlyphs(TextCharacters::LinuxConsole);
  static const TextGlyphs kAscii = MakeTextGlyphs(TextCharacters::Ascii);
  switch (text) {
    case TextCharacters::Unicode: return kUnicode;
    case TextCharacters::LinuxConsole: return kConsole;
    case TextCharacters::Ascii: return kAscii;
  }
  return kUnicode;
}

std::string CellChoiceText(const CellChoice& choice, std::string_view asked) {
  std::string text = "cells: ";
  if (asked.empty()) {
    text.append(KindName(choice.kind)).append(" (chosen for ").append(ReasonText(choice.reason));
  } else {
    // The asked name is printed as given, without a reason; colours and text still come from
    // `choice`. The bracket is closed by the append after the branches.
    text.append(asked).append(" (as --cells asked");
  }
  text.append("), ").append(DepthText(choice.depth)).append(", ").append(TextText(choice.text));
  return text;
}

}  // namespace orbilux
