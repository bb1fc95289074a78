// Flies the icon's flight headless and keeps its last frame and its trace,
// as `orbilux --headless --keys KEYS --frames N --square-pixels --screenshot
// FRAME.png --trace TRACE.jsonl` does: the icons are cut from that frame.
// A program of its own, without the window, because the window shows the
// icon and so is built after it.
//
//   orbilux_iconframe <keys> <frame> <screenshot.png> <trace.jsonl>
#include <cstdio>
#include <cstdlib>

#include "hosts/headless/headless_host.h"
#include "run/options.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: orbilux_iconframe <keys> <frame> <screenshot.png> <trace.jsonl>\n");
    return 2;
  }
  orbilux::Options options;
  options.host = orbilux::HostNamed("headless");
  options.keysFile = argv[1];
  options.frames = std::atoll(argv[2]);
  options.squarePixels = true;
  options.screenshotFile = argv[3];
  options.traceFile = argv[4];
  const auto flown = orbilux::RunHeadless(options);
  if (flown) return 0;
  std::fprintf(stderr, "orbilux_iconframe: %s\n", flown.error().message.c_str());
  return orbilux::ExitStatusOf(flown.error().kind);
}
