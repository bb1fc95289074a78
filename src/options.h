// The command line, parsed once by main and handed to the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orbilux {

struct Options {
  enum class HostKind { Auto, Window, Terminal, Headless };
  HostKind host = HostKind::Auto;

  // Vertical retraces per second; unset: the host's default.
  std::optional<double> refreshHz;
  bool refreshFollowsDisplay = false;  // --refresh host
  bool uncapped = false;

  // Headless.
  std::string keysFile;           // "-" for standard input
  std::optional<int64_t> frames;  // end after this frame
  std::string traceFile;
  std::string screenshotFile;
  std::string recordFile;

  // Window.
  int scale = 0;  // 0: the host's default window size
  bool integerScaling = false;
  bool squarePixels = false;
  bool fullscreen = false;

  // Window and terminal.
  bool stats = false;

  // Terminal.
  std::string cells = "braille";

  // What libraries print on their own (SDL, OpenGL, Wayland) reaches stderr.
  bool verbose = false;
};

}  // namespace orbilux
