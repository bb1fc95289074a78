/*
 * Converts doubles to text and back with the C library's own routines.
 */
#include "common/decimal_text.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace orbilux {

std::string SixDigits(double value) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.6g", value);
  return text.data();
}

double DecimalValue(std::string_view digits) {
  // The copy supplies the terminating null strtod needs.
  return std::strtod(std::string(digits).c_str(), nullptr);
}

}  // namespace orbilux
