/*
 * Advances the craft and the viewer by one frame. UpdateMotion turns the angles, looks up their
 * sines and cosines, splits the speed into three steps and clamps the new position; then the
 * viewer follows or drifts. Following uses the position just stored, so the craft has to move
 * first. The sines and cosines stay in the flight state, where ProjectPoints reads them.
 */
#include "geometry/motion.h"

#include "common/fixed_width.h"

namespace orbilux {

namespace {

// Keeps the angle in 0..359, as the table lookups need. The remainder takes the sign of the sum: 2
// turned by -5 gives -3, and adding 360 gives 357.
int16_t TurnedAngle(int16_t angle, int16_t rate) {
  int32_t turned = RemTrunc(int32_t{angle} + int32_t{rate}, 360);
  if (turned < 0) turned += 360;
  return static_cast<int16_t>(turned);
}

int16_t ClampToWorld(int32_t value) {
  if (value > kWorldBound) value = kWorldBound;
  if (value < -kWorldBound) value = -kWorldBound;
  return static_cast<int16_t>(value);
}

// A quarter of the way toward the target; the quarter truncates toward zero.
// The result lies between the two, so it fits in 16 bits.
int16_t Follow(int16_t position, int32_t target) {
  // With 10 units to go the step is 2. Within 3 units the quarter is 0, so the view comes to rest
  // just short of its target.
  return static_cast<int16_t>(position + DivTrunc(target - position, kFollowDivisor));
}

}  // namespace

void UpdateMotion(FlightState& flight, ViewState& view, const TrigTables& trig) {
  flight.pitch = TurnedAngle(flight.pitch, flight.pitchRate);
  flight.yaw = TurnedAngle(flight.yaw, flight.yawRate);

  flight.cosPitch = trig.CosTable[static_cast<size_t>(flight.pitch)];
  flight.sinPitch = trig.SinTable[static_cast<size_t>(flight.pitch)];
  flight.cosYaw = trig.CosTable[static_cast<size_t>(flight.yaw)];
  flight.sinYaw = trig.SinTable[static_cast<size_t>(flight.yaw)];

  // Each quotient is at most speed in magnitude, so the 16-bit store keeps it.
  const auto flatSpeed = Low16(DivTrunc(Mul32(flight.speed, flight.cosPitch), 1024));
  const auto velY = Low16(DivTrunc(Mul32(flight.speed, flight.sinPitch), 1024));
  // Pitch first shortens the speed to its level part, which yaw then splits between X and Z. Speed
  // 100 at pitch 60 (cosine 512) leaves 50; at yaw 0 all of it goes to X.
  const auto velX = Low16(DivTrunc(Mul32(flatSpeed, flight.cosYaw), 1024));
  const auto velZ = Low16(DivTrunc(Mul32(flatSpeed, flight.sinYaw), 1024));

  // Summed in 32 bits so that the clamp sees the true value: 32000 + 5000 would not fit in 16.
  const int32_t craftX = int32_t{flight.craftX} + velX;
  const int32_t craftY = int32_t{flight.craftY} + velY;
  const int32_t craftZ = int32_t{flight.craftZ} + velZ;
  flight.craftZ = ClampToWorld(craftZ);
  flight.craftX = ClampToWorld(craftX);
  flight.craftY = ClampToWorld(craftY);

  if (view.autoCenter != 0) {
    view.viewX = Follow(view.viewX, flight.craftX);
    view.viewY = Follow(view.viewY, flight.craftY);
    // This target can reach 32200, past the world box but still within 16 bits. The first drifting
    // frame brings the view back to 32000.
    view.viewZ = Follow(view.viewZ, int32_t{flight.craftZ} + kFollowDistance);
  } else {
    view.viewZ = ClampToWorld(int32_t{view.viewZ} + view.driftZ);
    view.viewX = ClampToWorld(int32_t{view.viewX} + view.driftX);
    view.viewY = ClampToWorld(int32_t{view.viewY} + view.driftY);
  }
}

}  // namespace orbilux
