#include "hosts/window/window_identity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace orbilux {
namespace {

#ifdef _WIN32
// Windows' runtime sets and unsets its variables with one call.
int setenv(const char* name, const char* value, int) { return _putenv_s(name, value); }
int unsetenv(const char* name) { return _putenv_s(name, ""); }
#endif

// The desktop entry's id names the window class and the Wayland app id,
// unless the user named them for SDL.
TEST(SetDesktopIdentity, NamesTheEntryUnlessTheUserNamedAClass) {
  struct Case {
    const char* name;
    const char* x11;
    const char* wayland;
    std::string wantedX11, wantedWayland;
  };
  const Case cases[] = {
      {"none set", nullptr, nullptr, kDesktopEntryId, kDesktopEntryId},
      {"the user's X11 class", "mine", nullptr, "mine", kDesktopEntryId},
      {"the user's Wayland app id", nullptr, "theirs", kDesktopEntryId, "theirs"},
  };
  for (const Case& c : cases) {
    unsetenv("SDL_VIDEO_X11_WMCLASS");
    unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
    if (c.x11 != nullptr) setenv("SDL_VIDEO_X11_WMCLASS", c.x11, 1);
    if (c.wayland != nullptr) setenv("SDL_VIDEO_WAYLAND_WMCLASS", c.wayland, 1);
    SetDesktopIdentity();
    EXPECT_EQ(std::getenv("SDL_VIDEO_X11_WMCLASS"), c.wantedX11) << c.name;
    EXPECT_EQ(std::getenv("SDL_VIDEO_WAYLAND_WMCLASS"), c.wantedWayland) << c.name;
  }
  unsetenv("SDL_VIDEO_X11_WMCLASS");
  unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
}

}  // namespace
}  // namespace orbilux
