#include "hosts/window/latency_meter.h"

#include <gtest/gtest.h>

#include <memory>

namespace orbilux {
namespace {

// A key read in frame n is drawn in frame n + 1 and shows at the first
// present after frame n + 1 ended; each key is measured from its own arrival.
TEST(LatencyMeter, MeasuresEachKeyToThePresentOfThePageThatDrewIt) {
  auto meter = std::make_unique<LatencyMeter>();
  meter->KeyArrived(1'000'000);
  meter->KeyArrived(2'000'000);
  meter->FrameEnded(2, 4, 3'000'000);  // both still in the buffer
  meter->FrameEnded(1, 5, 4'000'000);  // the first read in frame 5
  meter->PagePresented(5'000'000);     // frame 5's own page
  EXPECT_EQ(meter->FromArrival().Count(), 0u);
  meter->FrameEnded(0, 6, 6'000'000);  // the second read in frame 6
  meter->PagePresented(7'000'000);     // frame 6's page: drawn after the first read
  EXPECT_EQ(meter->FromArrival().Count(), 1u);
  EXPECT_EQ(meter->FromArrival().MaxNanos(), 6'000'000);
  EXPECT_EQ(meter->FromRead().MaxNanos(), 3'000'000);
  meter->FrameEnded(0, 7, 8'000'000);
  meter->PagePresented(9'500'000);
  EXPECT_EQ(meter->FromArrival().Count(), 2u);
  EXPECT_EQ(meter->FromArrival().MaxNanos(), 7'500'000);
  EXPECT_EQ(meter->FromRead().MaxNanos(), 3'500'000);
  meter->PagePresented(20'000'000);  // nothing left to measure
  EXPECT_EQ(meter->FromArrival().Count(), 2u);
}

TEST(LatencyMeter, LeavesOutTheKeyThatAnsweredThePrompt) {
  auto meter = std::make_unique<LatencyMeter>();
  meter->KeyArrived(1'000'000);
  meter->FrameEnded(0, 0, 2'000'000);
  meter->FrameEnded(0, 1, 3'000'000);
  meter->FrameEnded(0, 2, 4'000'000);
  meter->PagePresented(5'000'000);
  EXPECT_EQ(meter->FromArrival().Count(), 0u);
  EXPECT_EQ(meter->FromRead().Count(), 0u);
}

}  // namespace
}  // namespace orbilux
