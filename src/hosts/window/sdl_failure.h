// The reason SDL gives for its last failure, shown printable (SDL's messages
// carry names from outside, a display's or a driver's), and never empty.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "common/printable_text.h"

namespace orbilux {

inline std::string SdlFailure() {
  const char* reason = SDL_GetError();
  if (reason == nullptr || *reason == '\0') return "SDL gave no reason";
  return Printable(reason, kShownReasonLimit);
}

}  // namespace orbilux
