/*
 * Tests the three table lookups that turn a key press or a typed character into what the PC's
 * keyboard would have given, and the numbering of the function keys. Each table test walks an
 * array of cases and checks with EXPECT, so one run reports every row that fails. Key texts are
 * compared through a readable description rather than as raw bytes, because many of them are
 * control characters. No state is shared between the tests, so rows can be added or reordered
 * freely.
 */
#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace orbilux {
namespace {

// Turns a key text into words for the failure message: Extended(72) becomes "NUL+72", Char('q')
// "char 113". Only the last character is printed; for a key text of two characters the prefix
// stands for the leading NUL.
std::string Describe(const KeyText& key) {
  // This must come first, since an empty key has no last character to index below.
  if (key.Empty()) return "nothing";
  // The cast to uint8_t comes before the widening because char may be signed: scan code 132 would
  // otherwise print as a huge number.
  const auto value = static_cast<unsigned>(static_cast<uint8_t>(key.chars[key.length - 1]));
  return (key.length == 2 ? "NUL+" : "char ") + std::to_string(value);
}

KeyText C(char c) { return KeyText::Char(c); }
KeyText X(uint8_t scan) { return KeyText::Extended(scan); }
// Expected where a press gives the program nothing at all, which differs from a key text holding a
// zero.
constexpr KeyText kNone = KeyText::None();

// Each of these sets at most one modifier. Rows that need several spell them out, and the
// designators must then follow the members' declaration order.
constexpr PcModifiers kPlain{};
constexpr PcModifiers kShift{.shift = true};
constexpr PcModifiers kCtrl{.ctrl = true};
constexpr PcModifiers kAlt{.alt = true};
constexpr PcModifiers kNum{.numLock = true};
constexpr PcModifiers kCaps{.capsLock = true};

TEST(PcKeyText, GivesWhatTheBiosBasicReadGave) {
  struct Case {
    const char* name;
    PcKey key;
    PcModifiers modifiers;
    KeyText expected;
  };
  // The rows fix which modifier wins: alt over ctrl, ctrl over shift. Ctrl with a letter gives its
  // place in the alphabet, so Z gives 26. Function keys run in blocks of ten, from 59 plain, 84
  // shifted, 94 with ctrl and 104 with alt, so ctrl F10 is 94 + 9 = 103. On the keypad shift
  // reverses numlock: both together give the scan code 71 for keypad 7, either one alone the
  // digit.
  const Case cases[] = {
      {"letter", PcKey::Q, kPlain, C('q')},
      {"shifted letter", PcKey::Q, kShift, C('Q')},
      {"caps lock", PcKey::Q, kCaps, C('Q')},
      {"caps lock and shift", PcKey::Q, {.shift = true, .capsLock = true}, C('q')},
      {"caps lock leaves digits", PcKey::Digit1, kCaps, C('1')},
      {"ctrl a", PcKey::A, kCtrl, C('\x01')},
      {"ctrl z", PcKey::Z, {.shift = true, .ctrl = true}, C('\x1a')},
      {"alt q", PcKey::Q, kAlt, X(16)},
      {"alt a", PcKey::A, kAlt, X(30)},
      {"alt m", PcKey::M, kAlt, X(50)},
      {"alt wins over ctrl", PcKey::M, {.ctrl = true, .alt = true}, X(50)},
      {"shifted digit", PcKey::Digit2, kShift, C('@')},
      {"ctrl 2", PcKey::Digit2, kCtrl, X(3)},
      {"ctrl 6", PcKey::Digit6, kCtrl, C('\x1e')},
      {"ctrl 1", PcKey::Digit1, kCtrl, kNone},
      {"alt 1", PcKey::Digit1, kAlt, X(120)},
      {"alt 0", PcKey::Digit0, kAlt, X(129)},
      {"alt minus", PcKey::Minus, kAlt, X(130)},
      {"alt equals", PcKey::Equals, kAlt, X(131)},
      {"ctrl minus", PcKey::Minus, kCtrl, C('\x1f')},
      {"ctrl brackets and backslash", PcKey::RightBracket, kCtrl, C('\x1d')},
      {"ctrl backslash", PcKey::Backslash, kCtrl, C('\x1c')},
      {"ctrl semicolon", PcKey::Semicolon, kCtrl, kNone},
      {"alt bracket", PcKey::LeftBracket, kAlt, kNone},
      {"shifted slash", PcKey::Slash, kShift, C('?')},
      {"enter", PcKey::Enter, kShift, C('\r')},
      {"ctrl enter", PcKey::Enter, kCtrl, C('\n')},
      {"alt enter", PcKey::Enter, kAlt, kNone},
      {"ctrl esc", PcKey::Esc, kCtrl, C('\x1b')},
      {"alt esc", PcKey::Esc, kAlt, kNone},
      {"backspace", PcKey::Backspace, kShift, C('\b')},
      {"ctrl backspace", PcKey::Backspace, kCtrl, C('\x7f')},
      {"alt backspace", PcKey::Backspace, kAlt, kNone},
      {"tab", PcKey::Tab, kPlain, C('\t')},
      {"shift tab", PcKey::Tab, kShift, X(15)},
      {"ctrl tab", PcKey::Tab, kCtrl, kNone},
      {"alt space", PcKey::Space, kAlt, C(' ')},
      {"up", PcKey::Up, kShift, X(72)},
      {"delete", PcKey::Delete, kNum, X(83)},
      {"ctrl left", PcKey::Left, kCtrl, X(115)},
      {"ctrl right", PcKey::Right, kCtrl, X(116)},
      {"ctrl end", PcKey::End, kCtrl, X(117)},
      {"ctrl page down", PcKey::PageDown, kCtrl, X(118)},
      {"ctrl home", PcKey::Home, kCtrl, X(119)},
      {"ctrl page up", PcKey::PageUp, kCtrl, X(132)},
      {"ctrl up", PcKey::Up, kCtrl, kNone},
      {"ctrl down", PcKey::Down, kCtrl, kNone},
      {"ctrl insert", PcKey::Insert, kCtrl, kNone},
      {"ctrl delete", PcKey::Delete, kCtrl, kNone},
      {"alt left", PcKey::Left, kAlt, kNone},
      {"f1", PcKey::F1, kPlain, X(59)},
      {"f10", PcKey::F10, kPlain, X(68)},
      {"shift f1", PcKey::F1, kShift, X(84)},
      {"shift f10", PcKey::F10, kShift, X(93)},
      {"ctrl f1", PcKey::F1, kCtrl, X(94)},
      {"ctrl f10", PcKey::F10, kCtrl, X(103)},
      {"alt f1", PcKey::F1, kAlt, X(104)},
      {"alt f10", PcKey::F10, {.shift = true, .ctrl = true, .alt = true}, X(113)},
      {"f11", PcKey::F11, kPlain, kNone},
      {"shift f12", PcKey::F12, kShift, kNone},
      {"keypad 7, numlock on", PcKey::Keypad7, kNum, C('7')},
      {"keypad 7, numlock off", PcKey::Keypad7, kPlain, X(71)},
      {"keypad 7, shift turns numlock over",
       PcKey::Keypad7,
       {.shift = true, .numLock = true},
       X(71)},
      {"keypad 0, shift, numlock off", PcKey::Keypad0, kShift, C('0')},
      {"keypad 5, numlock off", PcKey::Keypad5, kPlain, kNone},
      {"keypad 5, numlock on", PcKey::Keypad5, kNum, C('5')},
      {"keypad period, numlock off", PcKey::KeypadPeriod, kPlain, X(83)},
      {"keypad period, numlock on", PcKey::KeypadPeriod, kNum, C('.')},
      {"ctrl keypad 7 whatever numlock", PcKey::Keypad7, {.ctrl = true, .numLock = true}, X(119)},
      {"ctrl keypad 8", PcKey::Keypad8, kCtrl, kNone},
      {"alt keypad digit", PcKey::Keypad1, {.alt = true, .numLock = true}, kNone},
      {"keypad star", PcKey::KeypadStar, kPlain, C('*')},
      {"shift prtsc prints, no key", PcKey::KeypadStar, kShift, kNone},
      {"ctrl prtsc", PcKey::KeypadStar, kCtrl, X(114)},
      {"keypad plus, shift", PcKey::KeypadPlus, kShift, C('+')},
      {"keypad minus, ctrl", PcKey::KeypadMinus, kCtrl, kNone},
      {"no key", PcKey::None, kPlain, kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(PcKeyText(c.key, c.modifiers)), Describe(c.expected)) << c.name;
  }
}

TEST(KeyOfCharacter, FindsTheUsLayoutsKey) {
  struct Case {
    char32_t c;
    PcKey key;
    bool shift;
  };
  // Characters without a key expect shift to be false as well. The carriage return is among them,
  // although PcKey has an Enter.
  const Case cases[] = {
      {U'a', PcKey::A, false},         {U'Z', PcKey::Z, true},
      {U'0', PcKey::Digit0, false},    {U'(', PcKey::Digit9, true},
      {U'_', PcKey::Minus, true},      {U'/', PcKey::Slash, false},
      {U'"', PcKey::Apostrophe, true}, {U'~', PcKey::Grave, true},
      {U' ', PcKey::Space, false},     {U'\r', PcKey::None, false},
      {U'\u00e9', PcKey::None, false},
  };
  for (const Case& c : cases) {
    const TypedKey typed = KeyOfCharacter(c.c);
    // The code point is printed as a number, since C++20 streams refuse a char32_t.
    EXPECT_EQ(typed.key, c.key) << static_cast<uint32_t>(c.c);
    EXPECT_EQ(typed.shift, c.shift) << static_cast<uint32_t>(c.c);
  }
  // Twelve is the last function key; the number after it must give None rather than run on into
  // another key.
  EXPECT_EQ(FunctionKey(12), PcKey::F12);
  EXPECT_EQ(FunctionKey(13), PcKey::None);
}

TEST(Cp437FromCodePoint, TypesPrintableCharactersOnly) {
  struct CharCase {
    char32_t codePoint;
    uint8_t expected;
  };
  // An expected 0 means the code point types nothing. That covers control characters, delete
  // included, as well as characters the code page lacks, while the no-break space still has a code
  // of its own, 255.
  const CharCase cases[] = {
      {U' ', 32},       {U'+', 43}, {U'~', 126}, {U'\r', 0}, {U'\x7f', 0}, {U'\u00e9', 130},  // é
      {U'\u00a3', 156},                                                                       // £
      {U'\u00df', 225},                                                                       // ß
      {U'\u00a0', 255},  // no-break space
      {U'\u20ac', 0},    // € is not in the code page
      {U'\u263a', 0},    // a shape the display shows for 1, not a typed character
      {U'\uFFFD', 0},    // a broken character
  };
  for (const CharCase& c : cases) {
    EXPECT_EQ(Cp437FromCodePoint(c.codePoint), c.expected) << static_cast<uint32_t>(c.codePoint);
  }
}

}  // namespace
}  // namespace orbilux
