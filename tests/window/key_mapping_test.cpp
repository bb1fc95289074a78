#include "platform/window/key_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace orbilux {
namespace {

using Kind = KeyDecision::Kind;

struct KeyCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  uint16_t mod;
  KeyDecision expected;
};

KeyDecision Key(KeyText key) { return {Kind::Key, key}; }
KeyDecision Ext(uint8_t scan) { return Key(KeyText::Extended(scan)); }
KeyDecision Chr(char c) { return Key(KeyText::Char(c)); }
constexpr KeyDecision kFromText{Kind::FromText, {}};
constexpr KeyDecision kNothing{Kind::Nothing, {}};
constexpr KeyDecision kFullscreen{Kind::ToggleFullscreen, {}};

std::string Describe(const KeyDecision& d) {
  std::string text = std::to_string(static_cast<int>(d.kind));
  text.push_back(':');
  for (char c : d.key.View()) {
    text.push_back(' ');
    text.append(std::to_string(static_cast<unsigned char>(c)));
  }
  return text;
}

TEST(MapKeyDown, GivesTheKeyTextsOfAPcKeyboard) {
  const KeyCase cases[] = {
      {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, Chr(13)},
      {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, Chr(13)},
      {"ctrl enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, Chr(10)},
      {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, Chr(27)},
      {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, Chr(8)},
      {"ctrl backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_RCTRL, Chr(127)},
      {"tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, Chr(9)},
      {"shift tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, Ext(15)},
      {"up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, Ext(72)},
      {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NUM, Ext(80)},
      {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, Ext(75)},
      {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, Ext(77)},
      {"home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, Ext(71)},
      {"end", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, Ext(79)},
      {"page up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, Ext(73)},
      {"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, Ext(81)},
      {"insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, Ext(82)},
      {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, Ext(83)},
      {"ctrl left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, Ext(115)},
      {"ctrl right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL, Ext(116)},
      {"ctrl up has no form of its own", SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL, Ext(72)},
      {"ctrl page up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_LCTRL, Ext(132)},
      {"f1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, Ext(59)},
      {"f10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, Ext(68)},
      {"shift f1", SDL_SCANCODE_F1, SDLK_F1, KMOD_RSHIFT, Ext(84)},
      {"ctrl f10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, Ext(103)},
      {"alt f1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, Ext(104)},
      {"right alt f4", SDL_SCANCODE_F4, SDLK_F4, KMOD_RALT, Ext(107)},
      {"alt wins over ctrl and shift", SDL_SCANCODE_F9, SDLK_F9,
       KMOD_LALT | KMOD_LCTRL | KMOD_LSHIFT, Ext(112)},
      {"f11 is no key of the PC", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, kFromText},
      {"alt enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, kFullscreen},
      {"right alt keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, kFullscreen},
      {"letter types by text", SDL_SCANCODE_F, SDLK_f, KMOD_LSHIFT, kFromText},
      {"digit types by text", SDL_SCANCODE_8, SDLK_8, KMOD_NONE, kFromText},
      {"plus types by text", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT, kFromText},
      {"keypad minus types by text", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, kFromText},
      {"altgr is left to the layout", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, kFromText},
      {"ctrl a", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, Chr(1)},
      {"ctrl z by the layout's letter", SDL_SCANCODE_Y, SDLK_z, KMOD_RCTRL, Chr(26)},
      {"alt a by the key's place", SDL_SCANCODE_A, SDLK_q, KMOD_LALT, Ext(30)},
      {"alt m", SDL_SCANCODE_M, SDLK_m, KMOD_LALT, Ext(50)},
      {"alt q", SDL_SCANCODE_Q, SDLK_q, KMOD_LALT, Ext(16)},
      {"alt 1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, Ext(120)},
      {"alt 0", SDL_SCANCODE_0, SDLK_0, KMOD_LALT, Ext(129)},
      {"alt equals", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT, Ext(131)},
      {"ctrl with a digit types nothing", SDL_SCANCODE_5, SDLK_5, KMOD_LCTRL, kNothing},
      {"alt with a comma types nothing", SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_LALT, kNothing},
      {"shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, kFromText},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Describe(MapKeyDown(c.scancode, c.keycode, c.mod)), Describe(c.expected)) << c.name;
  }
}

// NumLock on: the keypad types digits (by text); off: its keys are the
// cursor keys printed on them. Shift turns it over either way.
TEST(MapKeyDown, KeypadFollowsNumLock) {
  struct KeypadCase {
    SDL_Scancode scancode;
    KeyDecision numLockOff;
  };
  const KeypadCase cases[] = {
      {SDL_SCANCODE_KP_8, Ext(72)},  {SDL_SCANCODE_KP_2, Ext(80)},
      {SDL_SCANCODE_KP_4, Ext(75)},  {SDL_SCANCODE_KP_6, Ext(77)},
      {SDL_SCANCODE_KP_7, Ext(71)},  {SDL_SCANCODE_KP_1, Ext(79)},
      {SDL_SCANCODE_KP_9, Ext(73)},  {SDL_SCANCODE_KP_3, Ext(81)},
      {SDL_SCANCODE_KP_0, Ext(82)},  {SDL_SCANCODE_KP_PERIOD, Ext(83)},
      {SDL_SCANCODE_KP_5, kNothing},
  };
  for (const KeypadCase& c : cases) {
    const int code = static_cast<int>(c.scancode);
    EXPECT_EQ(Describe(MapKeyDown(c.scancode, SDLK_UNKNOWN, KMOD_NUM)), Describe(kFromText))
        << code;
    EXPECT_EQ(Describe(MapKeyDown(c.scancode, SDLK_UNKNOWN, KMOD_NONE)), Describe(c.numLockOff))
        << code;
    EXPECT_EQ(Describe(MapKeyDown(c.scancode, SDLK_UNKNOWN, KMOD_NUM | KMOD_LSHIFT)),
              Describe(c.numLockOff))
        << code;
    EXPECT_EQ(Describe(MapKeyDown(c.scancode, SDLK_UNKNOWN, KMOD_LSHIFT)), Describe(kFromText))
        << code;
  }
}

TEST(Cp437FromCodePoint, TypesPrintableCharactersOnly) {
  struct CharCase {
    char32_t codePoint;
    uint8_t expected;
  };
  const CharCase cases[] = {
      {U' ', 32},       {U'+', 43}, {U'~', 126}, {U'\r', 0}, {U'\x7f', 0}, {U'\u00e9', 130},  // é
      {U'\u00a3', 156},                                                                       // £
      {U'\u00df', 225},                                                                       // ß
      {U'\u00a0', 255},  // no-break space
      {U'\u20ac', 0},    // € is not in the code page
      {U'\u263a', 0},    // a shape the display shows for 1, not a typed character
  };
  for (const CharCase& c : cases) {
    EXPECT_EQ(Cp437FromCodePoint(c.codePoint), c.expected) << static_cast<uint32_t>(c.codePoint);
  }
}

TEST(NextCodePoint, DecodesUtf8AndStepsPastEachCharacter) {
  const char* text =
      "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
      "b";
  const char32_t expected[] = {U'a', U'\u00e9', U'\u20ac', U'\U0001F600', U'b'};
  for (char32_t want : expected) EXPECT_EQ(NextCodePoint(text), want);
  EXPECT_EQ(*text, '\0');

  const char* broken =
      "\xC3"
      "a";
  EXPECT_EQ(NextCodePoint(broken), U'\uFFFD');
  EXPECT_EQ(NextCodePoint(broken), U'a');
}

}  // namespace
}  // namespace orbilux
