#include "geometry/projection.h"

#include <gtest/gtest.h>

#include "geometry/motion.h"
#include "geometry/trig_tables.h"

namespace orbilux {
namespace {

// One point projected from a start-like state with the given craft, view and
// angles.
struct Projected {
  int32_t x, y;
};

class Projection : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables(trig);
    flight.craftZ = -260;
    view.eyeZ = -250;
    view.screenZ = 0;
    SetAngles(0, 0);
  }
  void SetAngles(int16_t pitch, int16_t yaw) {
    flight.cosPitch = trig.CosTable[static_cast<size_t>(pitch)];
    flight.sinPitch = trig.SinTable[static_cast<size_t>(pitch)];
    flight.cosYaw = trig.CosTable[static_cast<size_t>(yaw)];
    flight.sinYaw = trig.SinTable[static_cast<size_t>(yaw)];
  }
  Projected Project(int16_t x, int16_t y, int16_t z) {
    PointIndex points;
    points.PointX[3] = x;
    points.PointY[3] = y;
    points.PointZ[3] = z;
    points.UsedPoints[0] = 3;
    points.usedPointCount = 1;
    ScreenPoints screen;
    screen.ScreenX[0] = 77;  // slots not named in UsedPoints keep their values
    ProjectPoints(points, flight, view, screen);
    EXPECT_EQ(screen.ScreenX[0], 77);
    return {screen.ScreenX[3], screen.ScreenY[3]};
  }
  TrigTables trig;
  FlightState flight;
  ViewState view;
};

TEST_F(Projection, FirstFrameAfterStartUp) {
  struct Row {
    int16_t x, y, z;
    int32_t screenX, screenY;
  };
  for (const Row& row :
       {Row{-157, 22, 39, 143, 194}, Row{193, 12, 39, 538, 185}, Row{193, 12, -56, 473, 183},
        Row{-157, -18, -56, 195, 163}, Row{33, 42, 39, 357, 212}}) {
    const Projected p = Project(row.x, row.y, row.z);
    EXPECT_EQ(p.x, row.screenX) << row.x << "," << row.y << "," << row.z;
    EXPECT_EQ(p.y, row.screenY) << row.x << "," << row.y << "," << row.z;
  }
}

TEST_F(Projection, NosePitchedDownPointsDownTheScreen) {
  SetAngles(90, 0);
  const Projected p = Project(193, 12, 39);
  EXPECT_EQ(p.x, 307);
  EXPECT_EQ(p.y, 349);
}

TEST_F(Projection, NearLimit) {
  struct Row {
    int16_t craftZ;
    int32_t screenX, screenY;
  };
  // nearDistance 15 is shown, 14 hidden; depth 39 lies behind the viewer.
  for (const Row& row : {Row{-54, -2296, 467}, Row{-53, -1, 0}, Row{0, -1, 0}}) {
    flight.craftZ = row.craftZ;
    const Projected p = Project(-157, 22, 39);
    EXPECT_EQ(p.x, row.screenX) << "craftZ " << row.craftZ;
    EXPECT_EQ(p.y, row.screenY) << "craftZ " << row.craftZ;
  }
}

TEST_F(Projection, VerticalFactorTruncatesTowardZero) {
  // A point 250 units in front keeps its size: t equals the offset below the
  // view centre, and rows follow (t * 8) / 10 + 175.
  flight.craftZ = -250;
  struct Row {
    int16_t y;
    int32_t row;
  };
  for (const Row& row : {Row{-2, 174}, Row{-1, 175}, Row{0, 175}, Row{1, 175}, Row{2, 176}}) {
    EXPECT_EQ(Project(0, row.y, 0).y, row.row) << "y " << row.y;
  }
}

TEST_F(Projection, FarPointsKeepTheirTruePlace) {
  // A craft more than 32767 units in front of the viewer is far in front, not
  // behind: it is shown, near the centre.
  flight.craftZ = -32000;
  view.viewZ = 32000;
  const Projected far = Project(0, 0, 0);
  EXPECT_NE(far.x, -1);
  EXPECT_EQ(far.x, 320);
  EXPECT_EQ(far.y, 175);
  // A craft more than 32767 units behind the viewer stays hidden.
  flight.craftZ = 32000;
  view.viewZ = -32000;
  EXPECT_EQ(Project(0, 0, 0).x, -1);
  // Close to the near limit and far to the side, the column lies far off the
  // screen rather than wrapping back onto it.
  flight.craftZ = -15;
  view.viewZ = 0;
  flight.craftX = 32000;
  view.viewX = -32768;
  const Projected side = Project(0, 0, 0);
  EXPECT_GT(side.x, 1000000);
}

}  // namespace
}  // namespace orbilux
