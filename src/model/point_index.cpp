#include "model/point_index.h"

namespace orbilux {

namespace {

// The first point-list entry equal to (x, y, z) in all three coordinates.
int16_t FirstEntryOf(const PointIndex& points, int16_t x, int16_t y, int16_t z) {
  for (int16_t j = 0; j < points.pointCount; ++j) {
    const auto k = static_cast<size_t>(j);
    if (points.PointX[k] == x && points.PointY[k] == y && points.PointZ[k] == z) return j;
  }
  return 0;  // unreachable: every segment's own entries are in the list
}

void AppendIfNew(PointIndex& points, int16_t index) {
  for (int16_t u = 0; u < points.usedPointCount; ++u) {
    if (points.UsedPoints[static_cast<size_t>(u)] == index) return;
  }
  points.UsedPoints[static_cast<size_t>(points.usedPointCount)] = index;
  ++points.usedPointCount;
}

void StorePoint(PointIndex& points, int16_t x, int16_t y, int16_t z) {
  const auto k = static_cast<size_t>(points.pointCount);
  points.PointX[k] = x;
  points.PointY[k] = y;
  points.PointZ[k] = z;
  ++points.pointCount;
}

}  // namespace

void BuildPointIndex(const ModelState& model, PointIndex& points) {
  const auto segments = static_cast<size_t>(model.segmentCount);

  points.pointCount = 0;
  for (size_t i = 0; i < segments; ++i) {
    const Segment& s = model.SegmentTable[i];
    StorePoint(points, s.x1, s.y1, s.z1);
    StorePoint(points, s.x2, s.y2, s.z2);
  }

  for (size_t i = 0; i < segments; ++i) {
    const Segment& s = model.SegmentTable[i];
    points.SegStart[i] = FirstEntryOf(points, s.x1, s.y1, s.z1);
    points.SegEnd[i] = FirstEntryOf(points, s.x2, s.y2, s.z2);
  }

  // Equal points already share an index, so indices are compared here.
  points.usedPointCount = 0;
  for (size_t i = 0; i < segments; ++i) {
    AppendIfNew(points, points.SegStart[i]);
    AppendIfNew(points, points.SegEnd[i]);
  }
}

}  // namespace orbilux
