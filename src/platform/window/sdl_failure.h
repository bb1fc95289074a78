// The reason SDL gives for its last failure, never empty, so that it can
// stand for the failure where an empty reason means success.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace orbilux {

inline std::string SdlFailure() {
  const char* reason = SDL_GetError();
  return reason != nullptr && *reason != '\0' ? reason : "SDL gave no reason";
}

}  // namespace orbilux
