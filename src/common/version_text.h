// What --version prints, as GNU programs do: the program and its version, the
// demo it re-creates, and the licence. No newline at the end.
#pragma once

#include <string>

namespace orbilux {

inline std::string VersionText() {
  return std::string("orbilux ") + ORBILUX_VERSION +
         "\nOrbilux v.1b, 1990s DOS wireframe flight demo, re-created"
         "\nLicense GPLv2+ as built, with FFmpeg and x264:"
         " <https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>."
         "\nIts own source is under the MIT (Expat) licence:"
         " <https://opensource.org/licenses/MIT>."
         "\nThis is free software: you are free to change and redistribute it."
         "\nThere is NO WARRANTY, to the extent permitted by law.";
}

}  // namespace orbilux
