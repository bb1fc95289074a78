#include "pc/keyboard.h"

#include <array>
#include <string_view>

#include "pc/cp437.h"

namespace orbilux {
namespace {

// One form of a key: a character 0..255, NUL and a scan code, or nothing.
using Form = uint16_t;
constexpr Form kNo = 0xFFFF;
constexpr Form Nul(uint8_t scan) { return static_cast<Form>(0x100 | scan); }

struct Forms {
  Form plain, shift, ctrl, alt;
};

KeyText TextOf(Form form) {
  if (form == kNo) return KeyText::None();
  if (form >= 0x100) return KeyText::Extended(static_cast<uint8_t>(form & 0xFF));
  return KeyText::Char(static_cast<char>(form));
}

KeyText Pick(const Forms& forms, PcModifiers m) {
  if (m.alt) return TextOf(forms.alt);
  if (m.ctrl) return TextOf(forms.ctrl);
  return TextOf(m.shift ? forms.shift : forms.plain);
}

size_t Index(PcKey key, PcKey first) {
  return static_cast<size_t>(static_cast<uint8_t>(key) - static_cast<uint8_t>(first));
}
bool InRange(PcKey key, PcKey first, PcKey last) {
  return static_cast<uint8_t>(key) >= static_cast<uint8_t>(first) &&
         static_cast<uint8_t>(key) <= static_cast<uint8_t>(last);
}

// The scan codes of the letter keys A..Z, by their place on the keyboard:
// Alt with a letter gives NUL and these.
constexpr std::array<uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                 36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                 31, 20, 22, 47, 17, 45, 21, 44};

// The digit row 1..9, 0. Ctrl gives a code with 2 (NUL and the 2 key's own
// scan code, 3) and 6 (RS) only; Alt gives 120..129.
constexpr std::string_view kDigits = "1234567890", kShiftedDigits = "!@#$%^&*()";

// Minus .. Slash, in the order of PcKey. Ctrl gives the control codes the
// ASCII table puts under - [ ] and backslash. Alt with these gives nothing
// but for minus and equals: the others came with the enhanced keyboard.
constexpr std::array<Forms, 11> kPunctuation = {{
    {'-', '_', 31, Nul(130)},
    {'=', '+', kNo, Nul(131)},
    {'[', '{', 27, kNo},
    {']', '}', 29, kNo},
    {';', ':', kNo, kNo},
    {'\'', '"', kNo, kNo},
    {'`', '~', kNo, kNo},
    {'\\', '|', 28, kNo},
    {',', '<', kNo, kNo},
    {'.', '>', kNo, kNo},
    {'/', '?', kNo, kNo},
}};

// Enter .. Space. Alt with Enter, Esc, Backspace or Tab, and Ctrl with Tab,
// came with the enhanced keyboard. Space is a space with any of the three.
constexpr std::array<Forms, 5> kEditing = {{
    {13, 13, 10, kNo},
    {27, 27, 27, kNo},
    {8, 8, 127, kNo},
    {9, Nul(15), kNo, kNo},
    {' ', ' ', ' ', ' '},
}};

// Up .. Delete. Shift leaves them as they are (the grey keys of later
// keyboards ignore it; on the keypad Shift gives the digit, see PcKeyText).
// Ctrl has codes for Left, Right, End, PgDn, Home and PgUp only: Ctrl with
// Up, Down, Ins and Del, and Alt with any of them, are the enhanced set's.
constexpr std::array<Forms, 10> kCursor = {{
    {Nul(scan::kUp), Nul(scan::kUp), kNo, kNo},
    {Nul(scan::kDown), Nul(scan::kDown), kNo, kNo},
    {Nul(scan::kLeft), Nul(scan::kLeft), Nul(115), kNo},
    {Nul(scan::kRight), Nul(scan::kRight), Nul(116), kNo},
    {Nul(scan::kHome), Nul(scan::kHome), Nul(119), kNo},
    {Nul(scan::kEnd), Nul(scan::kEnd), Nul(117), kNo},
    {Nul(scan::kPageUp), Nul(scan::kPageUp), Nul(132), kNo},
    {Nul(scan::kPageDown), Nul(scan::kPageDown), Nul(118), kNo},
    {Nul(scan::kInsert), Nul(scan::kInsert), kNo, kNo},
    {Nul(scan::kDelete), Nul(scan::kDelete), kNo, kNo},
}};

// The cursor key printed on each keypad digit key 0..9 (None: the 5).
constexpr std::array<PcKey, 10> kKeypadCursor = {
    PcKey::Insert, PcKey::End,   PcKey::Down, PcKey::PageDown, PcKey::Left,
    PcKey::None,   PcKey::Right, PcKey::Home, PcKey::Up,       PcKey::PageUp,
};

// The keypad's digit keys and its period. Ctrl reads them as their cursor
// keys whatever NumLock says. Alt with a keypad digit builds a character code
// that the BIOS gives when Alt is let go; this keyboard has no key releases,
// so Alt with the keypad gives nothing.
KeyText KeypadKey(char digit, PcKey cursor, PcModifiers m) {
  if (m.alt) return KeyText::None();
  const KeyText asCursor =
      cursor == PcKey::None ? KeyText::None() : PcKeyText(cursor, PcModifiers{.ctrl = m.ctrl});
  if (m.ctrl) return asCursor;
  // Shift turns NumLock over.
  if (m.numLock != m.shift) return KeyText::Char(digit);
  return asCursor;
}

}  // namespace

KeyText PcKeyText(PcKey key, PcModifiers m) {
  if (InRange(key, PcKey::A, PcKey::Z)) {
    const size_t i = Index(key, PcKey::A);
    // Caps Lock turns Shift over for the letters alone.
    const bool upper = m.shift != m.capsLock;
    const auto typed = static_cast<Form>((upper ? 'A' : 'a') + i);
    return Pick({typed, typed, static_cast<Form>(1 + i), Nul(kLetterScan[i])}, m);
  }
  if (InRange(key, PcKey::Digit1, PcKey::Digit0)) {
    const size_t i = Index(key, PcKey::Digit1);
    const Form ctrl = key == PcKey::Digit2 ? Nul(3) : key == PcKey::Digit6 ? 30 : kNo;
    return Pick({static_cast<Form>(kDigits[i]), static_cast<Form>(kShiftedDigits[i]), ctrl,
                 Nul(static_cast<uint8_t>(120 + i))},
                m);
  }
  if (InRange(key, PcKey::Minus, PcKey::Slash))
    return Pick(kPunctuation[Index(key, PcKey::Minus)], m);
  if (InRange(key, PcKey::Enter, PcKey::Space)) return Pick(kEditing[Index(key, PcKey::Enter)], m);
  if (InRange(key, PcKey::Up, PcKey::Delete)) return Pick(kCursor[Index(key, PcKey::Up)], m);
  if (InRange(key, PcKey::F1, PcKey::F10)) {
    const auto i = static_cast<uint8_t>(Index(key, PcKey::F1));
    return Pick(
        {Nul(static_cast<uint8_t>(scan::kF1 + i)), Nul(static_cast<uint8_t>(scan::kShiftF1 + i)),
         Nul(static_cast<uint8_t>(scan::kCtrlF1 + i)), Nul(static_cast<uint8_t>(scan::kAltF1 + i))},
        m);
  }
  if (InRange(key, PcKey::Keypad0, PcKey::Keypad9)) {
    const size_t i = Index(key, PcKey::Keypad0);
    return KeypadKey(kDigits[(i + 9) % 10], kKeypadCursor[i], m);
  }
  switch (key) {
    case PcKey::KeypadPeriod: return KeypadKey('.', PcKey::Delete, m);
    // The * key is PrtSc: with Shift the BIOS prints the screen and gives no
    // key; with Ctrl it gives NUL and 114.
    case PcKey::KeypadStar: return Pick({'*', kNo, Nul(114), kNo}, m);
    case PcKey::KeypadMinus: return Pick({'-', '-', kNo, kNo}, m);
    case PcKey::KeypadPlus: return Pick({'+', '+', kNo, kNo}, m);
    default: return KeyText::None();  // None, F11, F12
  }
}

PcKey FunctionKey(int n) {
  if (n < 1 || n > 12) return PcKey::None;
  return static_cast<PcKey>(static_cast<uint8_t>(PcKey::F1) + n - 1);
}

TypedKey KeyOfCharacter(char32_t c) {
  const auto offset = [](PcKey first, size_t i) {
    return static_cast<PcKey>(static_cast<uint8_t>(first) + i);
  };
  if (c >= 'a' && c <= 'z') return {offset(PcKey::A, c - 'a'), false};
  if (c >= 'A' && c <= 'Z') return {offset(PcKey::A, c - 'A'), true};
  if (c == ' ') return {PcKey::Space, false};
  if (c > 0x7F) return {};
  const char ascii = static_cast<char>(c);
  if (const size_t at = kDigits.find(ascii); at != std::string_view::npos) {
    return {offset(PcKey::Digit1, at), false};
  }
  if (const size_t at = kShiftedDigits.find(ascii); at != std::string_view::npos) {
    return {offset(PcKey::Digit1, at), true};
  }
  for (size_t i = 0; i < kPunctuation.size(); ++i) {
    if (kPunctuation[i].plain == c) return {offset(PcKey::Minus, i), false};
    if (kPunctuation[i].shift == c) return {offset(PcKey::Minus, i), true};
  }
  return {};
}

uint8_t Cp437FromCodePoint(char32_t codePoint) {
  if (codePoint < 0x20 || codePoint == 0x7F) return 0;
  if (codePoint < 0x7F) return static_cast<uint8_t>(codePoint);
  for (size_t c = 0x80; c < kCp437ToUnicode.size(); ++c) {
    if (kCp437ToUnicode[c] == codePoint) return static_cast<uint8_t>(c);
  }
  return 0;
}

}  // namespace orbilux
