// Rates in decimal, read and written as the C library reads and writes them.
// Natively that is the C library itself; the page, which has no room for its
// formatted input and output, asks the browser's numbers instead, which give
// the same for every rate the program can have.
#pragma once

#include <string>
#include <string_view>

namespace orbilux {

// `value` as printf's "%.6g" writes it.
std::string SixDigits(double value);

// `digits` (decimal digits with at most one '.') as strtod reads them: the
// nearest double.
double DecimalValue(std::string_view digits);

}  // namespace orbilux
