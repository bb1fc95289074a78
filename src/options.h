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
  std::string cells;  // empty: --cells not given, the cells the terminal can show

  // What libraries print on their own (SDL, OpenGL, Wayland) reaches stderr.
  bool verbose = false;
  // Keeping and sharing a flight (every host).
  std::string recordKeysFile;  // the keys the demo read, as a key script
  bool loop = false;           // a replay starts again from the title screen
  // Window: where F12 and Shift+F12 save; empty: the pictures folder.
  std::string screenshotDir;
  bool pauseUnfocused = false;
  bool rememberWindow = false;
  // With rememberWindow: where the window's state is kept, and the size it
  // had (0: none; --scale decides).
  std::string windowMemoryFile;
  int windowWidth = 0;
  int windowHeight = 0;
};

}  // namespace orbilux
