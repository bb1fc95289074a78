// The command line, parsed once by main and handed to the host. Grouped as
// the table of options (options/option_table.h) and --help group them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "picture/look.h"
#include "run/host_rows.h"

namespace orbilux {

// How many outputs may keep their file in Options::outputFiles.
inline constexpr size_t kOutputSlotCount = 4;

struct Options {
  // Where it runs, a row of kHostTable; kAnyHost: a window if there is a
  // display, else the terminal.
  HostId host = kAnyHost;

  // Timing. Vertical retraces per second; unset: the host's default.
  std::optional<double> refreshHz;
  bool refreshFollowsDisplay = false;  // --refresh host
  bool uncapped = false;

  // Headless runs.
  std::optional<int64_t> frames;  // end after this frame

  // Flights and pictures, on every host.
  std::string keysFile;        // "-" for standard input
  bool loop = false;           // window, terminal: a replay starts again from the title screen
  std::string recordKeysFile;  // the keys the demo read, as a key script
  std::string traceFile;
  std::string screenshotFile;
  std::string recordFile;
  // The files of the other outputs, whose rows of the table of outputs
  // (outputs/output_rows.h) name no member: a slot each (OutputSlot).
  std::array<std::string, kOutputSlotCount> outputFiles{};
  bool squarePixels = false;
  int captureScale = 0;  // screenshots and recordings enlarged; 0: the format's default
  // The window's picture, and the screenshot and recording where one is
  // asked for: sharp, or the CRT look on this monitor.
  Look look = Look::Sharp;
  Monitor monitor = Monitor::Crisp;
  std::string captureFormat = "gif";  // Shift+F12's recordings, and --record to a stream
  int videoRate = 0;                  // a video's frames a second; 0: the run's own

  // Window.
  int scale = 0;  // 0: the host's default window size
  bool integerScaling = false;
  bool fullscreen = false;
  std::string screenshotDir;  // where F12 and Shift+F12 save; empty: the pictures folder
  bool pauseUnfocused = false;
  bool rememberWindow = false;
  // With rememberWindow: where the window's state is kept, and the size it
  // had (0: none; --scale decides).
  std::string windowMemoryFile;
  int windowWidth = 0;
  int windowHeight = 0;

  // Terminal: how the picture is drawn.
  enum class CellChoice { Braille, Sextant, HalfBlock, Ascii, Pixels };
  CellChoice cells = CellChoice::Braille;
  bool cellsGiven = false;  // --cells was given (else the default above)

  // Window and terminal.
  bool stats = false;

  // Other: what libraries print on their own (SDL, OpenGL, Wayland) reaches stderr.
  bool verbose = false;

  friend bool operator==(const Options&, const Options&) = default;
};

}  // namespace orbilux
