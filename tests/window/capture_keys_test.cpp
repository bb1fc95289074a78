/*
 * Checks two lookups on SDL scancodes: HostKeyOf, which picks the window's own action for a key
 * and its modifier state, and IsModifierKey, which tells modifier and lock keys from the rest.
 * HostKey::None marks a key the window does not keep for itself.
 */
#include "hosts/window/capture_keys.h"

#include <gtest/gtest.h>

namespace orbilux {
namespace {

TEST(CaptureKeys, TheWindowKeepsF11F12ShiftF11AndPause) {
  struct Case {
    SDL_Scancode scancode;
    uint16_t mod;
    HostKey key;
  };
  // Shift selects the second action of F11 and F12, from either side of the keyboard. Ctrl or Alt
  // turns both keys into None, even with Shift held, as Shift+Alt+F11 shows. Pause differs: it
  // stays Pause with Ctrl down.
  const Case cases[] = {
      {SDL_SCANCODE_F12, KMOD_NONE, HostKey::Screenshot},
      {SDL_SCANCODE_F12, KMOD_NUM, HostKey::Screenshot},  // lock states do not count
      {SDL_SCANCODE_F12, KMOD_LSHIFT, HostKey::ToggleRecording},
      {SDL_SCANCODE_F12, KMOD_RSHIFT | KMOD_CAPS, HostKey::ToggleRecording},
      {SDL_SCANCODE_F12, KMOD_LCTRL, HostKey::None},
      {SDL_SCANCODE_F12, KMOD_LALT, HostKey::None},
      {SDL_SCANCODE_F11, KMOD_NONE, HostKey::ToggleFullscreen},
      {SDL_SCANCODE_F11, KMOD_LSHIFT, HostKey::NextLook},
      {SDL_SCANCODE_F11, KMOD_RSHIFT | KMOD_NUM, HostKey::NextLook},
      {SDL_SCANCODE_F11, KMOD_LCTRL, HostKey::None},
      {SDL_SCANCODE_F11, KMOD_LSHIFT | KMOD_LALT, HostKey::None},
      {SDL_SCANCODE_PAUSE, KMOD_NONE, HostKey::Pause},
      {SDL_SCANCODE_PAUSE, KMOD_LCTRL, HostKey::Pause},
      {SDL_SCANCODE_F10, KMOD_NONE, HostKey::None},  // the PC's
      {SDL_SCANCODE_Q, KMOD_NONE, HostKey::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostKeyOf(c.scancode, c.mod), c.key)
        << SDL_GetScancodeName(c.scancode) << " " << c.mod;
  }
}

TEST(CaptureKeys, OnlyKeysThatTypeSomethingEndAPause) {
  for (const SDL_Scancode modifier : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT,
                                      SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_CAPSLOCK}) {
    EXPECT_TRUE(IsModifierKey(modifier)) << SDL_GetScancodeName(modifier);
  }
  // F12 is no modifier here, although the window keeps it for screenshots.
  for (const SDL_Scancode key :
       {SDL_SCANCODE_SPACE, SDL_SCANCODE_Q, SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, SDL_SCANCODE_F12}) {
    EXPECT_FALSE(IsModifierKey(key)) << SDL_GetScancodeName(key);
  }
}

}  // namespace
}  // namespace orbilux
