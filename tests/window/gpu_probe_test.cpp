/*
 * Checks the yes-or-no guess, made from a few clues about the machine, whether a GPU is worth
 * trying.
 */
#include "platform/window/gpu_probe.h"

#include <gtest/gtest.h>

namespace orbilux {
namespace {

TEST(WorthTryingGpu, OnlyWhereAGpuCanDrawTheWindow) {
  struct Case {
    const char* name;
    GpuClues clues;
    bool expected;
  };
  // A host name before the display's colon means remote; nothing or "unix" means local. The last
  // row shows that a renderer asked for by name outweighs all the other clues.
  const Case cases[] = {
      {"no GPU device", {false, false, false, ":0"}, false},
      {"a GPU device, local display", {true, false, false, ":0"}, true},
      {"a GPU device, no X display (Wayland)", {true, false, false, ""}, true},
      {"software OpenGL forced", {true, true, false, ":0"}, false},
      {"remote X display", {true, false, false, "workstation:10.0"}, false},
      {"local display by socket", {true, false, false, "unix:1"}, true},
      {"a renderer asked for by name", {false, true, true, "workstation:10.0"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(WorthTryingGpu(c.clues), c.expected) << c.name;
}

}  // namespace
}  // namespace orbilux
