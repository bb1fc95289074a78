// Whether a GPU may draw the window, told cheaply: loading OpenGL only to
// find it runs in software (Mesa's llvmpipe) costs a few hundred
// milliseconds before the first picture on a machine without one.
#pragma once

#include <cstdint>
#include <string_view>

namespace orbilux {

// What the machine shows of a GPU without loading any graphics library.
struct GpuClues {
  bool renderNode = false;        // a GPU device we may draw with (see os::GpuReachable)
  bool softwareForced = false;    // LIBGL_ALWAYS_SOFTWARE
  bool rendererAskedFor = false;  // SDL_RENDER_DRIVER names a renderer (not "software")
  std::string_view display;       // DISPLAY, "" when unset
};

GpuClues ReadGpuClues();

// Why SDL's accelerated renderer is not worth trying, or nullptr when it is:
// it is worth it when one was asked for by name, or a GPU device is there,
// software OpenGL is not forced and the X display is local (a remote one
// draws GL over the network, if at all).
const char* ReasonAgainstGpu(const GpuClues& clues);
inline bool WorthTryingGpu(const GpuClues& clues) { return ReasonAgainstGpu(clues) == nullptr; }

// What the first presents of an accelerated renderer took, by the clock and
// by the process's CPU time (every thread's: a software rasteriser draws on
// threads of its own).
struct PresentTrial {
  int presents = 0;
  int64_t wallNanos = 0;
  int64_t cpuNanos = 0;
  int64_t CpuNanosEach() const { return presents > 0 ? cpuNanos / presents : 0; }
};

// A present that costs the CPU more than this draws in software: with a GPU
// behind it, putting up a window of the default size costs a fraction of
// it. The CPU's time, not the clock's, so that a present that waits for the
// display's retrace is not taken for a slow one.
inline constexpr int64_t kPresentBudgetNanos = 2'000'000;

// True when the renderer draws in software, whatever it says of itself.
bool DrewInSoftware(const PresentTrial& trial);

}  // namespace orbilux
