#include "hosts/window/gpu_probe.h"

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

TEST(ReasonAgainstGpu, NamesWhatRuledItOut) {
  EXPECT_STREQ(ReasonAgainstGpu({false, false, false, ":0"}), "no GPU device to draw with");
  EXPECT_STREQ(ReasonAgainstGpu({true, true, false, ":0"}), "LIBGL_ALWAYS_SOFTWARE is set");
  EXPECT_STREQ(ReasonAgainstGpu({true, false, false, "far:0"}), "the X display is remote");
  EXPECT_EQ(ReasonAgainstGpu({true, false, false, ":0"}), nullptr);
}

// Presents that kept two cores busy for 2 ms each are software (Direct3D
// under Wine); ones that slept through the display's retrace are a GPU that
// waits for it; quick ones are a GPU. A CPU clock in steps of 10 ms still
// tells them apart over 12 presents.
TEST(DrewInSoftware, PresentsThatCostTheCpuMoreThanTheBudget) {
  constexpr int64_t kMs = 1'000'000;
  struct Case {
    const char* name;
    PresentTrial trial;
    bool expected;
  };
  const Case cases[] = {
      {"software: busy on two threads", {12, 26 * kMs, 60 * kMs}, true},
      {"software, the CPU clock in 10 ms steps", {12, 26 * kMs, 50 * kMs}, true},
      {"a GPU: quick", {12, 3 * kMs, 3 * kMs}, false},
      {"a GPU, the CPU clock in 16 ms steps", {12, 3 * kMs, 16 * kMs}, false},
      {"a GPU waiting for the retrace", {12, 200 * kMs, 5 * kMs}, false},
      {"just within the budget", {1, 3 * kMs, kPresentBudgetNanos}, false},
      {"just over the budget", {1, 3 * kMs, kPresentBudgetNanos + 1}, true},
      {"no presents timed", {0, 0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(DrewInSoftware(c.trial), c.expected) << c.name;
}

}  // namespace
}  // namespace orbilux
