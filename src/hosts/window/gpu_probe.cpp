/*
 * Weighs whether to draw with the GPU: clues are gathered from the device and the environment,
 * then judged without further lookups. Separately, a trial's CPU time per present is held against
 * a budget.
 */
#include "hosts/window/gpu_probe.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "os/os.h"

namespace orbilux {
namespace {

// Unset, empty and "0" all count as not set.
bool Set(const char* value) {
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace

GpuClues ReadGpuClues() {
  GpuClues clues;
  clues.renderNode = os::GpuReachable();
  clues.softwareForced = Set(std::getenv("LIBGL_ALWAYS_SOFTWARE"));
  const char* driver = std::getenv("SDL_RENDER_DRIVER");
  clues.rendererAskedFor = Set(driver) && std::strcmp(driver, "software") != 0;
  const char* display = std::getenv("DISPLAY");
  clues.display = display != nullptr ? display : "";
  return clues;
}

const char* ReasonAgainstGpu(const GpuClues& clues) {
  // A renderer other than "software" named in SDL_RENDER_DRIVER comes first, overriding even a
  // missing device.
  if (clues.rendererAskedFor) return nullptr;
  if (!clues.renderNode) return "no GPU device to draw with";
  if (clues.softwareForced) return "LIBGL_ALWAYS_SOFTWARE is set";
  // "host:0" names a display elsewhere; ":0", "unix:0" and a socket path are local.
  const size_t colon = clues.display.rfind(':');
  // The text before the last colon: "box:0" gives "box", a remote display; with no colon, or an
  // empty DISPLAY, it counts as local.
  const std::string_view host =
      colon == std::string_view::npos ? std::string_view{} : clues.display.substr(0, colon);
  const bool local = host.empty() || host == "unix" || host.starts_with("/") || host == "localhost";
  return local ? nullptr : "the X display is remote";
}

bool DrewInSoftware(const PresentTrial& trial) {
  return trial.CpuNanosEach() > kPresentBudgetNanos;
}

}  // namespace orbilux
