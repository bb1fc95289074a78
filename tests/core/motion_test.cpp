/*
 * Checks one frame of motion: UpdateMotion turns the craft by its rates, moves it along its nose
 * and then moves the view. The trig tables must be built before the first call, which the fixture
 * does. The view has two modes, chosen by autoCenter: it drifts by its own steps inside the world
 * box, or follows the craft by a quarter of the remaining distance. Several tests use extreme
 * 16-bit values, whose exact sums do not fit the fields that hold them.
 */
#include "geometry/motion.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/trig_tables.h"

namespace orbilux {
namespace {

class Motion : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables(trig);
    flight.craftZ = -260;
    view.eyeZ = -250;
  }
  TrigTables trig;
  FlightState flight;
  ViewState view;
};

TEST_F(Motion, StepAlongTheNoseTruncatesTowardZero) {
  struct Row {
    int16_t speed, pitch, yaw;
    int16_t dx, dy, dz;
  };
  // Products are cut, not rounded: 7 * sin 30 = 3.5 gives 3, and -3.5 gives -3. A speed of 1 at 30
  // degrees gives 0.87 and 0.5, so the craft does not move at all.
  for (const Row& row : {Row{7, 30, 0, 6, 3, 0}, Row{-7, 30, 0, -6, -3, 0}, Row{1, 30, 0, 0, 0, 0},
                         Row{0, 45, 45, 0, 0, 0}, Row{100, 0, 90, 0, 0, 100},
                         Row{100, 90, 0, 0, 100, 0}, Row{100, 0, 0, 100, 0, 0}}) {
    FlightState f = flight;
    f.speed = row.speed;
    f.pitch = row.pitch;
    f.yaw = row.yaw;
    f.craftX = 0;
    f.craftY = 0;
    f.craftZ = 0;
    UpdateMotion(f, view, trig);
    EXPECT_EQ(f.craftX, row.dx) << "speed " << row.speed;
    EXPECT_EQ(f.craftY, row.dy) << "speed " << row.speed;
    EXPECT_EQ(f.craftZ, row.dz) << "speed " << row.speed;
    // The sines and cosines used for the step stay in the flight state, and must match the table
    // entries for its angles.
    EXPECT_EQ(f.cosPitch, trig.CosTable[static_cast<size_t>(row.pitch)]);
    EXPECT_EQ(f.sinYaw, trig.SinTable[static_cast<size_t>(row.yaw)]);
  }
}

TEST_F(Motion, AnglesWrapIntoWholeDegrees) {
  struct Row {
    int16_t angle, rate, expected;
  };
  // Results lie in 0 to 359 after several turns too: 10 - 725 = -715, plus 720 is 5. The sum 359 +
  // 32767 = 33126 exceeds 16 bits and must be reduced before it is stored: 33126 - 92 * 360 = 6.
  for (const Row& row : {Row{359, 1, 0}, Row{0, -1, 359}, Row{10, -725, 5}, Row{0, 32767, 7},
                         Row{0, -32768, 352}, Row{359, 32767, 6}, Row{200, -32768, 192}}) {
    FlightState f = flight;
    f.pitch = row.angle;
    f.pitchRate = row.rate;
    f.yaw = row.angle;
    f.yawRate = row.rate;
    UpdateMotion(f, view, trig);
    EXPECT_EQ(f.pitch, row.expected) << row.angle << " + " << row.rate;
    EXPECT_EQ(f.yaw, row.expected) << row.angle << " + " << row.rate;
  }
}

TEST_F(Motion, CraftAndDriftingViewStayInTheWorldBoxWhateverTheStep) {
  struct Row {
    int16_t start, speed;
    int16_t expected;
  };
  // 32000 + 767 is clamped back; a larger step must not wrap to the far side.
  for (const Row& row :
       {Row{32000, 767, 32000}, Row{32000, 1000, 32000}, Row{32000, 32767, 32000},
        Row{-32000, -32768, -32000}, Row{31990, 5, 31995}, Row{-5, -32768, -32000}}) {
    // Pitch and yaw are zero here, so the whole speed goes along X.
    FlightState f = flight;
    f.craftX = row.start;
    f.speed = row.speed;
    UpdateMotion(f, view, trig);
    EXPECT_EQ(f.craftX, row.expected) << row.start << " + " << row.speed;
  }
  ViewState v = view;
  v.viewZ = -32000;
  v.viewX = 31000;
  v.viewY = 0;
  v.driftZ = -32768;
  v.driftX = 32767;
  v.driftY = 5;
  UpdateMotion(flight, v, trig);
  EXPECT_EQ(v.viewZ, -32000);
  EXPECT_EQ(v.viewX, 32000);
  EXPECT_EQ(v.viewY, 5);
}

TEST_F(Motion, FollowingViewClosesAQuarterAndStopsShortOfTheCraft) {
  view.autoCenter = -1;
  view.driftX = 9;  // ignored while following, and kept
  // The steps fit a target of -60, closed by a quarter with the fraction cut: 60 / 4 = 15, then 45
  // / 4 = 11, giving -15 and -26. At -57 the remaining 3 / 4 is cut to 0, so the view rests there.
  std::vector<int16_t> zs;
  for (int i = 0; i < 13; ++i) {
    UpdateMotion(flight, view, trig);
    zs.push_back(view.viewZ);
  }
  EXPECT_EQ(
      zs, (std::vector<int16_t>{-15, -26, -34, -40, -45, -48, -51, -53, -54, -55, -56, -57, -57}));
  EXPECT_EQ(view.driftX, 9);
  EXPECT_EQ(view.viewX, 0);

  ViewState v = view;
  v.viewX = 0;
  FlightState f = flight;
  // -10 / 4 = -2.5 is cut toward zero, hence -2.
  f.craftX = -10;
  UpdateMotion(f, v, trig);
  EXPECT_EQ(v.viewX, -2);
}

TEST_F(Motion, FollowingAcrossMoreThanTheSixteenBitRangeTakesTheShortWay) {
  // Craft and view 64000 apart: the difference is formed exactly, so the view
  // moves toward the craft, not away through the wrap.
  view.autoCenter = -1;
  // In 16 bits the difference 64000 would wrap to -1536 and pull the view the wrong way; the exact
  // quarter is 16000.
  view.viewX = -32000;
  flight.craftX = 32000;
  UpdateMotion(flight, view, trig);
  EXPECT_EQ(view.viewX, -32000 + 16000);
  // A view outside the world box (it is not clamped while following) still
  // heads for the craft.
  view.viewY = 32767;
  // The difference is -64767, a quarter of it -16191, so the view goes from 32767 to 16576.
  flight.craftY = -32000;
  UpdateMotion(flight, view, trig);
  EXPECT_EQ(view.viewY, 32767 + (-32000 - 32767) / 4);
}

}  // namespace
}  // namespace orbilux
