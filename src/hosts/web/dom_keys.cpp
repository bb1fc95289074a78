#include "hosts/web/dom_keys.h"

#include <array>

#include "common/utf8.h"

namespace orbilux {
namespace {

struct PlacedKey {
  std::string_view code;
  PcKey key;
};

// The keys the DOM names apart from the letters, digits and function keys.
// The keypad's Enter and / are the enhanced keyboard's; the BIOS read gives
// them as the main Enter and /.
constexpr std::array<PlacedKey, 44> kPlacedKeys = {{
    {"Minus", PcKey::Minus},
    {"Equal", PcKey::Equals},
    {"BracketLeft", PcKey::LeftBracket},
    {"BracketRight", PcKey::RightBracket},
    {"Semicolon", PcKey::Semicolon},
    {"Quote", PcKey::Apostrophe},
    {"Backquote", PcKey::Grave},
    {"Backslash", PcKey::Backslash},
    {"Comma", PcKey::Comma},
    {"Period", PcKey::Period},
    {"Slash", PcKey::Slash},
    {"Enter", PcKey::Enter},
    {"NumpadEnter", PcKey::Enter},
    {"Escape", PcKey::Esc},
    {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},
    {"Space", PcKey::Space},
    {"ArrowUp", PcKey::Up},
    {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
    {"Home", PcKey::Home},
    {"End", PcKey::End},
    {"PageUp", PcKey::PageUp},
    {"PageDown", PcKey::PageDown},
    {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},
    {"F11", PcKey::F11},
    {"F12", PcKey::F12},
    {"Numpad0", PcKey::Keypad0},
    {"Numpad1", PcKey::Keypad1},
    {"Numpad2", PcKey::Keypad2},
    {"Numpad3", PcKey::Keypad3},
    {"Numpad4", PcKey::Keypad4},
    {"Numpad5", PcKey::Keypad5},
    {"Numpad6", PcKey::Keypad6},
    {"Numpad7", PcKey::Keypad7},
    {"Numpad8", PcKey::Keypad8},
    {"Numpad9", PcKey::Keypad9},
    {"NumpadDecimal", PcKey::KeypadPeriod},
    {"NumpadMultiply", PcKey::KeypadStar},
    {"NumpadSubtract", PcKey::KeypadMinus},
    {"NumpadAdd", PcKey::KeypadPlus},
    {"NumpadDivide", PcKey::Slash},
}};

PcKey Offset(PcKey first, int by) { return static_cast<PcKey>(static_cast<uint8_t>(first) + by); }

// The one code point `text` holds, or 0 for a name such as "Enter" or text
// that is not UTF-8.
char32_t SingleCodePoint(std::string_view text) {
  Utf8Decoder decoder;
  char32_t point = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (point != 0 && point != Utf8Decoder::kMore) return 0;  // more than one
    bool again = false;
    point = decoder.Take(static_cast<uint8_t>(text[i]), again);
    if (point == Utf8Decoder::kBad) return 0;
  }
  return point == Utf8Decoder::kMore ? 0 : point;
}

bool IsKeypadDigitKey(PcKey key) {
  return (key >= PcKey::Keypad0 && key <= PcKey::Keypad9) || key == PcKey::KeypadPeriod;
}

}  // namespace

PcKey PcKeyOfDomCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return Offset(PcKey::A, code[3] - 'A');
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return code[5] == '0' ? PcKey::Digit0 : Offset(PcKey::Digit1, code[5] - '1');
  }
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    int n = code[1] - '0';
    if (code.size() == 3) {
      if (code[2] < '0' || code[2] > '9') return PcKey::None;
      n = n * 10 + (code[2] - '0');
    }
    if (n <= 10) return FunctionKey(n);
  }
  for (const PlacedKey& placed : kPlacedKeys) {
    if (placed.code == code) return placed.key;
  }
  return PcKey::None;
}

std::optional<KeyText> PcKeyFromDom(const DomKeyEvent& event) {
  if (event.meta) return std::nullopt;
  const bool altGr = event.ctrl && event.alt;
  const bool ctrl = event.ctrl && !altGr;
  const bool alt = event.alt && !altGr;
  const char32_t typed = SingleCodePoint(event.key);
  PcKey key = PcKeyOfDomCode(event.code);
  if (IsHostKey(key)) return std::nullopt;
  if (key == PcKey::Enter && event.alt) return std::nullopt;  // fullscreen, as in the window

  // NumLock shows in what the keypad's digit keys type, turned over by
  // Shift already: a cursor key's name is the cursor key, Shift or not.
  const bool keypadDigitKey = IsKeypadDigitKey(key);
  const bool numLock = keypadDigitKey && typed != 0;
  if (!ctrl && !alt && typed >= 0x20 && typed != 0x7F) {
    // A character of the layout, as typed.
    const uint8_t c = Cp437FromCodePoint(typed);
    if (c == 0) return std::nullopt;
    return KeyText::Char(static_cast<char>(c));
  }
  if (ctrl) {
    const PcKey byLayout = typed > ' ' && typed < 0x7F ? KeyOfCharacter(typed).key : PcKey::None;
    if (byLayout != PcKey::None) key = byLayout;
    const bool letterOrDigit =
        (key >= PcKey::A && key <= PcKey::Z) || (key >= PcKey::Digit1 && key <= PcKey::Digit0);
    if (letterOrDigit) return std::nullopt;  // the browser's shortcuts
  }
  if (key == PcKey::None) return std::nullopt;
  const KeyText text = PcKeyText(
      key, {.shift = event.shift && !keypadDigitKey, .ctrl = ctrl, .alt = alt, .numLock = numLock});
  if (text.Empty()) return std::nullopt;
  return text;
}

}  // namespace orbilux
