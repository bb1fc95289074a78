// How the picture is shown, and on which monitor: what a run is given and
// a host switches between.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace orbilux {

// How the picture is shown: sharp pixels, or the CRT look.
enum class Look : uint8_t { Sharp, Crt };

// The monitor the CRT look shows. Crisp: thin bright beams with dark gaps
// between and pixels that keep their edges, as an EGA colour monitor showed
// the 350 lines. Soft: wider beams that overlap into the gaps and pixels that
// melt into each other, as a cheaper or older colour monitor did.
enum class Monitor : uint8_t { Crisp, Soft };

inline constexpr std::array<std::pair<std::string_view, Look>, 2> kLookNames = {{
    {"sharp", Look::Sharp},
    {"crt", Look::Crt},
}};
inline constexpr std::array<std::pair<std::string_view, Monitor>, 2> kMonitorNames = {{
    {"crisp", Monitor::Crisp},
    {"soft", Monitor::Soft},
}};

constexpr std::string_view LookName(Look look) {
  for (const auto& [name, each] : kLookNames) {
    if (each == look) return name;
  }
  return {};
}

constexpr std::string_view MonitorName(Monitor monitor) {
  for (const auto& [name, each] : kMonitorNames) {
    if (each == monitor) return name;
  }
  return {};
}

}  // namespace orbilux
