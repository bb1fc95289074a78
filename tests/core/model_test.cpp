#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "model/craft_model.h"
#include "model/point_index.h"

namespace orbilux {
namespace {

ModelState LoadedModel() {
  ModelState model;
  ReadSegmentCount(model);
  LoadSegments(model);
  return model;
}

TEST(CraftModel, HasTheShapeOfTheCraft) {
  const ModelState model = LoadedModel();
  ASSERT_EQ(model.segmentCount, 45);
  // The first and the last record, and the spare slot that is never used.
  EXPECT_EQ(model.SegmentTable[0], (Segment{-157, 22, 39, -157, -18, 39, 7}));
  EXPECT_EQ(model.SegmentTable[44], (Segment{193, 12, -56, 193, 32, -47, 8}));
  EXPECT_EQ(model.SegmentTable[45], Segment{});

  // Every end point in the craft's box, no segment of zero length, the
  // colours in their numbers, and 41 distinct points among the 90 ends.
  std::map<int16_t, int> colours;
  std::set<std::tuple<int16_t, int16_t, int16_t>> points;
  for (int i = 0; i < model.segmentCount; ++i) {
    const Segment& s = model.SegmentTable[static_cast<size_t>(i)];
    ++colours[s.colour];
    EXPECT_FALSE(s.x1 == s.x2 && s.y1 == s.y2 && s.z1 == s.z2) << "segment " << i;
    for (int16_t x : {s.x1, s.x2}) EXPECT_TRUE(x >= -157 && x <= 193) << "segment " << i;
    for (int16_t y : {s.y1, s.y2}) EXPECT_TRUE(y >= -39 && y <= 42) << "segment " << i;
    for (int16_t z : {s.z1, s.z2}) EXPECT_TRUE(z >= -56 && z <= 41) << "segment " << i;
    points.insert({s.x1, s.y1, s.z1});
    points.insert({s.x2, s.y2, s.z2});
  }
  const std::map<int16_t, int> expected = {{4, 6}, {5, 2},  {7, 14}, {8, 17},
                                           {9, 2}, {12, 2}, {13, 2}};
  EXPECT_EQ(colours, expected);
  EXPECT_EQ(points.size(), 41u);
}

TEST(PointIndex, BuiltInModelGivesTheKnownDistinctPoints) {
  const ModelState model = LoadedModel();
  PointIndex points;
  BuildPointIndex(model, points);
  EXPECT_EQ(points.pointCount, 90);
  ASSERT_EQ(points.usedPointCount, 41);
  const std::vector<int16_t> expected = {0,  1,  3,  5,  7,  8,  9,  11, 13, 17, 21, 25, 29, 36,
                                         37, 39, 41, 42, 43, 44, 45, 47, 48, 49, 51, 52, 53, 54,
                                         55, 57, 58, 59, 61, 63, 71, 76, 77, 78, 79, 81, 85};
  EXPECT_EQ(std::vector<int16_t>(points.UsedPoints.begin(), points.UsedPoints.begin() + 41),
            expected);
  // Entry 2i is segment i's start, 2i + 1 its end.
  EXPECT_EQ(points.PointX[14], -157);
  EXPECT_EQ(points.PointZ[15], 39);
  EXPECT_EQ(points.PointX[89], 193);
  EXPECT_EQ(points.PointZ[89], -47);
}

TEST(PointIndex, SegmentRowsPointAtTheFirstAppearanceOfEachPoint) {
  const ModelState model = LoadedModel();
  PointIndex points;
  BuildPointIndex(model, points);
  struct Row {
    int segment, start, end;
  };
  for (const Row& row :
       {Row{0, 0, 1}, Row{1, 1, 3}, Row{7, 13, 0}, Row{16, 13, 29}, Row{17, 7, 0}, Row{18, 36, 37},
        Row{32, 63, 58}, Row{33, 8, 52}, Row{37, 71, 8}, Row{44, 29, 85}, Row{4, 8, 9}}) {
    EXPECT_EQ(points.SegStart[static_cast<size_t>(row.segment)], row.start)
        << "segment " << row.segment;
    EXPECT_EQ(points.SegEnd[static_cast<size_t>(row.segment)], row.end)
        << "segment " << row.segment;
  }
  // Every segment end is named in UsedPoints exactly once.
  const auto used = std::vector<int16_t>(points.UsedPoints.begin(), points.UsedPoints.begin() + 41);
  for (size_t i = 0; i < 45; ++i) {
    EXPECT_EQ(std::count(used.begin(), used.end(), points.SegStart[i]), 1);
    EXPECT_EQ(std::count(used.begin(), used.end(), points.SegEnd[i]), 1);
  }
}

TEST(PointIndex, SmallModels) {
  // No segments: nothing is written.
  ModelState empty;
  PointIndex untouched;
  untouched.UsedPoints.fill(7);
  BuildPointIndex(empty, untouched);
  EXPECT_EQ(untouched.pointCount, 0);
  EXPECT_EQ(untouched.usedPointCount, 0);
  EXPECT_EQ(untouched.UsedPoints[0], 7);

  // A segment with equal ends adds one point; a point differing in one
  // coordinate keeps its own index.
  ModelState model;
  model.segmentCount = 2;
  model.SegmentTable[0] = Segment{5, 5, 5, 5, 5, 5, 1};
  model.SegmentTable[1] = Segment{5, 5, 5, 5, 5, 6, 2};
  PointIndex points;
  BuildPointIndex(model, points);
  EXPECT_EQ(points.SegStart[0], 0);
  EXPECT_EQ(points.SegEnd[0], 0);
  EXPECT_EQ(points.SegStart[1], 0);
  EXPECT_EQ(points.SegEnd[1], 3);
  ASSERT_EQ(points.usedPointCount, 2);
  EXPECT_EQ(points.UsedPoints[0], 0);
  EXPECT_EQ(points.UsedPoints[1], 3);
}

}  // namespace
}  // namespace orbilux
