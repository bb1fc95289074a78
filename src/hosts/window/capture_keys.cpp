/*
 * Sorts a key-down by scancode with two lookups that keep no state: one picks the window's action,
 * the other singles out modifier and lock keys.
 */
#include "hosts/window/capture_keys.h"

namespace orbilux {

// Ctrl, Alt or a system key cancels F11 and F12, so Alt+F12 gives None, while Pause counts
// whatever is held. Lock bits in `mod` are ignored.
HostKey HostKeyOf(SDL_Scancode scancode, uint16_t mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool others = (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
  switch (scancode) {
    case SDL_SCANCODE_F12:
      if (others) return HostKey::None;
      return shift ? HostKey::ToggleRecording : HostKey::Screenshot;
    case SDL_SCANCODE_F11:
      if (others) return HostKey::None;
      return shift ? HostKey::NextLook : HostKey::ToggleFullscreen;
    case SDL_SCANCODE_PAUSE: return HostKey::Pause;
    default: return HostKey::None;
  }
}

bool IsModifierKey(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_MODE: return true;
    default: return false;
  }
}

}  // namespace orbilux
