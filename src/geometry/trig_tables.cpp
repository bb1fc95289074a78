#include "geometry/trig_tables.h"

#include <cmath>
#include <cstdint>

namespace orbilux {

namespace {

// The floats nearest to pi/180 and to 359*pi/180 (bit patterns 0x3C8EFA35
// and 0x40C880E0). Each literal is exact in a float: the asserts show that no
// rounding took place, so these are those bit patterns.
constexpr float kAngleStep = 0x1.1df46ap-6F;
constexpr float kAngleLimit = 0x1.9101cp+2F;
static_assert(static_cast<double>(kAngleStep) == 0x1.1df46ap-6);
static_assert(static_cast<double>(kAngleLimit) == 0x1.9101cp+2);

int32_t Scaled(double value) { return static_cast<int32_t>(std::floor(value * 1024.0 + 0.5)); }

}  // namespace

void BuildTrigTables(TrigTables& trig) {
  size_t i = 0;
  // Each sum is rounded once to the nearest float and stored as a float.
  for (float angle = 0.0F; angle <= kAngleLimit; angle = angle + kAngleStep) {
    const double a = static_cast<double>(angle);
    trig.CosTable[i] = Scaled(std::cos(a));
    trig.SinTable[i] = Scaled(std::sin(a));
    ++i;
  }
}

}  // namespace orbilux
