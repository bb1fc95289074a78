// What the command line and the settings file gave for each option of the
// table, before any of it is checked.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "options/option_table.h"

namespace orbilux {

struct GivenOption {
  int count = 0;         // times given; a setting counts once
  std::string value;     // the last value given; none for an option without one
  int settingsLine = 0;  // > 0: the line of the settings file that gave it
};

struct GivenOptions {
  std::array<GivenOption, kOptionCount> rows{};
  std::string settingsFile;  // the settings file read, for "FILE:LINE: " in messages

  const GivenOption& operator[](size_t row) const { return rows[row]; }
  GivenOption& operator[](size_t row) { return rows[row]; }
  bool Given(size_t row) const { return rows[row].count > 0; }
  bool OnCommandLine(size_t row) const { return Given(row) && rows[row].settingsLine == 0; }
};

}  // namespace orbilux
