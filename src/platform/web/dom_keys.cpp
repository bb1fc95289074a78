#include "platform/web/dom_keys.h"

#include <array>

#include "platform/pc/cp437.h"

namespace orbilux {
namespace {

using Key = std::optional<KeyText>;

Key Extended(int scanCode) { return KeyText::Extended(static_cast<uint8_t>(scanCode)); }
Key Char(int c) { return KeyText::Char(static_cast<char>(c)); }

// The cursor block by code, and the keypad's cursor keys by name, with their
// Ctrl forms (0: the same as without Ctrl).
struct CursorKey {
  std::string_view name;
  uint8_t scan;
  uint8_t ctrlScan;
};
constexpr std::array<CursorKey, 10> kCursorKeys = {{
    {"ArrowUp", scan::kUp, 0},
    {"ArrowDown", scan::kDown, 0},
    {"ArrowLeft", scan::kLeft, 115},
    {"ArrowRight", scan::kRight, 116},
    {"Home", scan::kHome, 119},
    {"End", scan::kEnd, 117},
    {"PageUp", scan::kPageUp, 132},
    {"PageDown", scan::kPageDown, 118},
    {"Insert", scan::kInsert, 0},
    {"Delete", scan::kDelete, 0},
}};

Key CursorKeyNamed(std::string_view name, bool ctrl) {
  for (const CursorKey& k : kCursorKeys) {
    if (k.name == name) return Extended(ctrl && k.ctrlScan != 0 ? k.ctrlScan : k.scan);
  }
  return std::nullopt;
}

// PC scan codes of the letter keys A..Z, by their place on the keyboard.
constexpr std::array<uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                 36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                 31, 20, 22, 47, 17, 45, 21, 44};

// 1..10 for "F1".."F10", else 0.
int FunctionKeyNumber(std::string_view code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
  int n = 0;
  for (char c : code.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 10 ? n : 0;
}

// Alt with a key of the digit row: 1..9, 0, minus and equals give 120..131.
Key AltDigitRow(std::string_view code) {
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return Extended(code[5] == '0' ? 129 : 120 + (code[5] - '1'));
  }
  if (code == "Minus") return Extended(130);
  if (code == "Equal") return Extended(131);
  return std::nullopt;
}

// The code page 437 character of a key's text, if it is one character that
// has one (control characters have none).
Key CharacterOf(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  char32_t point = 0;
  size_t length = 0;
  if (lead < 0x80) {
    point = lead;
    length = 1;
  } else if ((lead & 0xE0) == 0xC0) {
    point = lead & 0x1Fu;
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    point = lead & 0x0Fu;
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    point = lead & 0x07u;
    length = 4;
  } else {
    return std::nullopt;
  }
  if (text.size() != length) return std::nullopt;  // a name such as "Enter"
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    point = (point << 6) | (next & 0x3Fu);
  }
  if (point < 0x20 || point == 0x7F) return std::nullopt;
  if (point < 0x7F) return Char(static_cast<int>(point));
  for (size_t c = 0x80; c < kCp437ToUnicode.size(); ++c) {
    if (kCp437ToUnicode[c] == point) return Char(static_cast<int>(c));
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyText> PcKeyFromDom(const DomKeyEvent& e) {
  if (e.meta) return std::nullopt;
  // Ctrl and Alt together are AltGr on many layouts: the layout's character.
  const bool altGr = e.ctrl && e.alt;
  const bool ctrl = e.ctrl && !altGr;
  const bool alt = e.alt && !altGr;
  const std::string_view code = e.code;

  if (code == "Enter" || code == "NumpadEnter") {
    if (alt) return std::nullopt;
    return Char(ctrl ? 10 : 13);
  }
  if (code == "Escape") return Char(27);
  if (code == "Backspace") return Char(ctrl ? 127 : 8);
  if (code == "Tab") return e.shift ? Extended(15) : Char(9);
  if (const int n = FunctionKeyNumber(code); n != 0) {
    const int base = alt       ? scan::kAltF1
                     : ctrl    ? scan::kCtrlF1
                     : e.shift ? scan::kShiftF1
                               : scan::kF1;
    return Extended(base + n - 1);
  }
  if (const Key k = CursorKeyNamed(code, ctrl)) return k;
  if (code.substr(0, 6) == "Numpad") {
    // With NumLock off the key names the cursor key printed on it; the 5
    // then gives nothing.
    if (const Key k = CursorKeyNamed(e.key, ctrl)) return k;
    return CharacterOf(e.key);
  }
  if (alt && code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return Extended(kLetterScan[static_cast<size_t>(code[3] - 'A')]);
  }
  if (alt) return AltDigitRow(code);
  if (ctrl) return std::nullopt;
  return CharacterOf(e.key);
}

}  // namespace orbilux
