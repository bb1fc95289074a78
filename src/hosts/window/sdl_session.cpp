#include "hosts/window/sdl_session.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "hosts/window/sdl_failure.h"

namespace orbilux {

SdlSession::~SdlSession() { Stop(); }

void SdlSession::Stop() {
  if (started_) SDL_Quit();
  started_ = false;
}

Status SdlSession::Start() {
  // The window's own signal handling; SDL's would only post a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A window surface in plain memory, not a texture of a software OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  started_ = SDL_Init(SDL_INIT_VIDEO) == 0;
  if (!started_) return UsageError(SdlFailure());
  return {};
}

bool SdlSession::StartGamepads() {
  return started_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

bool SdlSession::ShowsAWindow() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !invisible || (asked != nullptr && std::strcmp(asked, driver) == 0);
}

}  // namespace orbilux
