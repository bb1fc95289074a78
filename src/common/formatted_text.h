// printf's formatting into a string, for lines of figures (--stats) that go
// out through Warn, which leads them with the program's name.
#pragma once

#include <string>

namespace orbilux {

[[gnu::format(printf, 1, 2)]] std::string Formatted(const char* format, ...);

}  // namespace orbilux
