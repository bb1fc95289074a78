/*
 * Feeds SDL key presses to MapKeyDown and compares the KeyDecision it returns with the one listed
 * in a table. A case gives the physical key, the layout's key and the modifiers, so the tables
 * show which of the three settles the outcome. Decisions are compared as the strings Describe
 * makes, so a failed check prints both in readable form.
 */
#include "hosts/window/key_mapping.h"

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

// Gives the kind's number, a colon, then the key's bytes as decimal numbers, so control characters
// stay legible in a failure message. The cast to unsigned char keeps a byte such as 200 from
// printing as -56 where char is signed.
std::string Describe(const KeyDecision& d) {
  std::string text = std::to_string(static_cast<int>(d.kind));
  text.push_back(':');
  for (char c : d.key.View()) {
    text.push_back(' ');
    text.append(std::to_string(static_cast<unsigned char>(c)));
  }
  return text;
}

// What is the window's own: which presses type by text, the layout's keys,
// right Alt, and the keys the window keeps (Alt+Enter, F11). The presses
// every host shares are in tests/keys/.
TEST(MapKeyDown, ReadsSdlKeysAsPcKeys) {
  // Where scancode and keycode differ, the case shows which one decides. Ctrl with the key at Y
  // that the layout calls z gives 26, z's place in the alphabet; Alt with the key at A that the
  // layout calls q still gives the scan code for A's place, 30.
  const KeyCase cases[] = {
      {"right alt f4", SDL_SCANCODE_F4, SDLK_F4, KMOD_RALT, Ext(107)},
      {"f11 is no key of the PC", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, kNothing},
      {"alt enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, kFullscreen},
      {"right alt keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, kFullscreen},
      {"letter types by text", SDL_SCANCODE_F, SDLK_f, KMOD_LSHIFT | KMOD_CAPS, kFromText},
      {"plus types by text", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT, kFromText},
      {"keypad minus types by text", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, kFromText},
      {"a key the PC has not types by text", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, KMOD_NONE,
       kFromText},
      {"altgr is left to the layout", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, kFromText},
      {"ctrl z by the layout's letter", SDL_SCANCODE_Y, SDLK_z, KMOD_RCTRL, Chr(26)},
      {"ctrl 2 by the layout's digit", SDL_SCANCODE_LEFTBRACKET, SDLK_2, KMOD_LCTRL, Ext(3)},
      {"alt a by the key's place", SDL_SCANCODE_A, SDLK_q, KMOD_LALT, Ext(30)},
      {"ctrl with a key the PC has not", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, KMOD_LCTRL,
       kNothing},
      {"shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, kFromText},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Describe(MapKeyDown(c.scancode, c.keycode, c.mod)), Describe(c.expected)) << c.name;
  }
  EXPECT_TRUE(IsHostKey(PcKeyOfScancode(SDL_SCANCODE_F12)));
  EXPECT_FALSE(IsHostKey(PcKeyOfScancode(SDL_SCANCODE_F10)));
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
  // The keycode is SDLK_UNKNOWN throughout, so the answer has to come from the scancode and
  // modifiers. NumLock and Shift act as an exclusive or: exactly one of them gives text, both or
  // neither give the cursor key.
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

}  // namespace
}  // namespace orbilux
