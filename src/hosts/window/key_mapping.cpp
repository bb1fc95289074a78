/*
 * Turns an SDL key press into a decision: deliver a PC key's text, leave the press to its text
 * event, drop it, or toggle fullscreen. The scancode first gives a PC key by place, Ctrl may swap
 * that for the layout's key, and the PC keyboard's table then gives the text. Nothing is kept
 * between calls, so each result depends on the arguments alone.
 */
#include "hosts/window/key_mapping.h"

#include <array>

namespace orbilux {
namespace {

using Kind = KeyDecision::Kind;

// Several scancodes may share one PcKey, as both Enters do; of two rows with the same scancode,
// the lookup would take the first.
struct PlacedKey {
  SDL_Scancode sdl;
  PcKey key;
};

// The keys SDL numbers apart from the letters and digits. The keypad's
// Enter and / are the enhanced keyboard's; the BIOS read gives them as the
// main Enter and /.
constexpr std::array<PlacedKey, 44> kPlacedKeys = {{
    {SDL_SCANCODE_MINUS, PcKey::Minus},
    {SDL_SCANCODE_EQUALS, PcKey::Equals},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::RightBracket},
    {SDL_SCANCODE_SEMICOLON, PcKey::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::Apostrophe},
    {SDL_SCANCODE_GRAVE, PcKey::Grave},
    {SDL_SCANCODE_BACKSLASH, PcKey::Backslash},
    {SDL_SCANCODE_COMMA, PcKey::Comma},
    {SDL_SCANCODE_PERIOD, PcKey::Period},
    {SDL_SCANCODE_SLASH, PcKey::Slash},
    {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_KP_ENTER, PcKey::Enter},
    {SDL_SCANCODE_ESCAPE, PcKey::Esc},
    {SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_SPACE, PcKey::Space},
    {SDL_SCANCODE_UP, PcKey::Up},
    {SDL_SCANCODE_DOWN, PcKey::Down},
    {SDL_SCANCODE_LEFT, PcKey::Left},
    {SDL_SCANCODE_RIGHT, PcKey::Right},
    {SDL_SCANCODE_HOME, PcKey::Home},
    {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_PAGEUP, PcKey::PageUp},
    {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    {SDL_SCANCODE_INSERT, PcKey::Insert},
    {SDL_SCANCODE_DELETE, PcKey::Delete},
    {SDL_SCANCODE_F11, PcKey::F11},
    {SDL_SCANCODE_F12, PcKey::F12},
    {SDL_SCANCODE_KP_0, PcKey::Keypad0},
    {SDL_SCANCODE_KP_1, PcKey::Keypad1},
    {SDL_SCANCODE_KP_2, PcKey::Keypad2},
    {SDL_SCANCODE_KP_3, PcKey::Keypad3},
    {SDL_SCANCODE_KP_4, PcKey::Keypad4},
    {SDL_SCANCODE_KP_5, PcKey::Keypad5},
    {SDL_SCANCODE_KP_6, PcKey::Keypad6},
    {SDL_SCANCODE_KP_7, PcKey::Keypad7},
    {SDL_SCANCODE_KP_8, PcKey::Keypad8},
    {SDL_SCANCODE_KP_9, PcKey::Keypad9},
    {SDL_SCANCODE_KP_PERIOD, PcKey::KeypadPeriod},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::KeypadStar},
    {SDL_SCANCODE_KP_MINUS, PcKey::KeypadMinus},
    {SDL_SCANCODE_KP_PLUS, PcKey::KeypadPlus},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::Slash},
}};

// Holds only while PcKey numbers the run in SDL's order without gaps; nothing here checks that the
// sum is a key.
PcKey Offset(PcKey first, int by) { return static_cast<PcKey>(static_cast<uint8_t>(first) + by); }

// The unsigned cast keeps characters from 0x80 up printable, where a signed char would be negative
// and fail the 0x20 test.
bool IsPrintable(const KeyText& text) {
  const auto c = static_cast<uint8_t>(text.chars[0]);
  return text.length == 1 && c >= 0x20 && c != 0x7F;
}

}  // namespace

PcKey PcKeyOfScancode(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return Offset(PcKey::A, scancode - SDL_SCANCODE_A);
  }
  // SDL numbers 0 after 9, so 0 lies 9 past Digit1.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    return Offset(PcKey::Digit1, scancode - SDL_SCANCODE_1);
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return Offset(PcKey::F1, scancode - SDL_SCANCODE_F1);
  }
  for (const PlacedKey& placed : kPlacedKeys) {
    if (placed.sdl == scancode) return placed.key;
  }
  return PcKey::None;
}

KeyDecision MapKeyDown(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool anyAlt = (mod & KMOD_ALT) != 0;
  const bool leftAlt = (mod & KMOD_LALT) != 0;

  PcKey key = PcKeyOfScancode(scancode);
  // Tested before the layout and the modifiers are looked at, so either Alt with either Enter
  // toggles, even with Ctrl held.
  if (key == PcKey::Enter && anyAlt) return {Kind::ToggleFullscreen, {}};
  // The bounds leave out Space, Enter, Tab, Esc, Backspace and Delete, which keep the key of their
  // place. On a French layout the key at SDL's Q has keycode 'a', so Ctrl there looks up 'a'.
  if (ctrl && !leftAlt && keycode > ' ' && keycode < 0x7F) {
    // Ctrl with a letter, digit or sign of the layout.
    const PcKey byLayout = KeyOfCharacter(static_cast<char32_t>(keycode)).key;
    if (byLayout != PcKey::None) key = byLayout;
  }
  // Needs F1 to F12 to be in one stretch of PcKey.
  const bool functionKey = key >= PcKey::F1 && key <= PcKey::F12;
  const PcModifiers modifiers{
      .shift = (mod & KMOD_SHIFT) != 0,
      .ctrl = ctrl,
      .alt = functionKey ? anyAlt : leftAlt,
      .numLock = (mod & KMOD_NUM) != 0,
      .capsLock = (mod & KMOD_CAPS) != 0,
  };
  if (key == PcKey::None) {
    // A key the PC lacks can still type through the layout, also with right Alt, which does not
    // set modifiers.alt here.
    return modifiers.ctrl || modifiers.alt ? KeyDecision{} : KeyDecision{Kind::FromText, {}};
  }
  const KeyText text = PcKeyText(key, modifiers);
  // An empty text gives Kind::Nothing, so the press's text event is dropped too.
  if (text.Empty()) return {};
  // A character typed without Ctrl or Alt comes by text, in the layout's form.
  if (!modifiers.ctrl && !modifiers.alt && IsPrintable(text)) return {Kind::FromText, {}};
  // What gets here has Ctrl or Alt held, or is no single printable character, such as Enter's
  // control code.
  return {Kind::Key, text};
}

}  // namespace orbilux
