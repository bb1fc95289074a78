// The keys the window keeps for itself. The BIOS's basic keyboard read never
// returned F11, F12 or Pause, so the demo never saw them: F12 saves a
// screenshot, Shift+F12 starts and stops a recording, F11 toggles fullscreen
// (as Alt+Enter does), Shift+F11 goes from the sharp picture to the CRT
// look on one monitor, the other, and back, and Pause halts the demo until
// the next key.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

namespace orbilux {

enum class HostKey { None, Screenshot, ToggleRecording, ToggleFullscreen, NextLook, Pause };

// What a key-down stands for; `mod` holds SDL's KMOD_* bits.
HostKey HostKeyOf(SDL_Scancode scancode, uint16_t mod);

// Shift, Ctrl, Alt, the system keys and the lock keys: alone they end no
// pause, as on the PC, where they typed nothing.
bool IsModifierKey(SDL_Scancode scancode);

}  // namespace orbilux
