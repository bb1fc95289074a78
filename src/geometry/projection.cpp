/*
 * Takes the craft's distinct points to screen positions in integers only. Each point is pitched in
 * the x-y plane, yawed in the x-z plane using the pitched x, shifted by craft minus viewer and
 * scaled by its depth. The sines and cosines must already match the attitude, as UpdateMotion
 * leaves them. Points nearer than the limit get a marker column, which DrawSegments tests to skip
 * their lines.
 */
#include "geometry/projection.h"

#include "common/fixed_width.h"

namespace orbilux {

void ProjectPoints(const PointIndex& points, const FlightState& flight, const ViewState& view,
                   ScreenPoints& screen) {
  for (int16_t i = 0; i < points.usedPointCount; ++i) {
    // Results go to the point's own index, not to position i, because SegStart and SegEnd look
    // them up by that index.
    const auto p = static_cast<size_t>(points.UsedPoints[static_cast<size_t>(i)]);
    const int32_t x = points.PointX[p];
    const int32_t y = points.PointY[p];
    const int32_t z = points.PointZ[p];

    // Within +-202 for the built-in model: the 16-bit store never changes it.
    const int16_t pitchedX =
        Low16(DivTrunc(Mul32(x, flight.cosPitch) - Mul32(y, flight.sinPitch), 1024));
    const int32_t rotatedY = DivTrunc(Mul32(x, flight.sinPitch) + Mul32(y, flight.cosPitch), 1024);
    const int32_t relY = flight.craftY + (rotatedY - view.viewY);

    const int32_t rotatedX =
        DivTrunc(Mul32(pitchedX, flight.cosYaw) - Mul32(z, flight.sinYaw), 1024);
    const int32_t relX = flight.craftX + (rotatedX - view.viewX);
    const int32_t rotatedZ =
        DivTrunc(Mul32(pitchedX, flight.sinYaw) + Mul32(z, flight.cosYaw), 1024);
    const int32_t depth = flight.craftZ + (rotatedZ - view.viewZ);

    const int32_t nearDistance = view.screenZ - depth;
    // Also keeps the divisor below at 15 or more, so it is never zero or negative.
    if (nearDistance < kNearLimit) {
      screen.ScreenX[p] = kHiddenColumn;
      screen.ScreenY[p] = 0;
      continue;
    }
    // Lies within -20836..1329 for every shown point.
    const int32_t perspFactor = DivTrunc(Mul32(view.eyeZ - depth, kPerspectiveScale), nearDistance);
    // Works out relX * (1 - perspFactor / 1330): relX 100 with factor 665 gives -50 + 100 + 320 =
    // 370.
    screen.ScreenX[p] =
        DivTrunc(Mul32(-relX, perspFactor), kPerspectiveScale) + relX + kCentreColumn;
    const int32_t t = DivTrunc(Mul32(-relY, perspFactor), kPerspectiveScale) + relY;
    // Rows are shortened to 8/10 of the column scale: t = 100 gives 80 + 175 = 255.
    screen.ScreenY[p] = DivTrunc(Mul32(t, 8), 10) + kCentreRow;
  }
}

}  // namespace orbilux
