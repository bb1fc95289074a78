// Fixed-width arithmetic in one place, so every wrap and every truncation is
// visible where it happens. Values are formed wide and narrowed on purpose;
// nothing relies on signed overflow.
#pragma once

#include <cstdint>

namespace orbilux {

// The low 16 bits of a wider value, as a two's-complement value.
constexpr int16_t Low16(int64_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFFu));
}

// Clamps into the 16-bit range -32768..32767.
constexpr int16_t Saturate16(int64_t value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(value);
}

// Signed division truncating toward zero (C++ '/' already does; named so the
// reader sees that it is meant). The divisor is never 0 at any call.
constexpr int32_t DivTrunc(int32_t dividend, int32_t divisor) { return dividend / divisor; }

// Remainder with the sign of the dividend.
constexpr int32_t RemTrunc(int32_t dividend, int32_t divisor) { return dividend % divisor; }

// 32-bit product of two values, each widened with its sign.
constexpr int32_t Mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<int64_t>(a) * static_cast<int64_t>(b));
}

}  // namespace orbilux
