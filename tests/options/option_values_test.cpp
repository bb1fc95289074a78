/*
 * Passes option texts through StoreValue into a fresh Options and compares what reads back with an
 * expected string. Stored folds both outcomes into one string, the value or "refused: " and the
 * message, so a single table of cases covers accepted and refused texts. Messages are compared
 * whole, so changing their wording or a bound breaks a case here.
 */
#include "options/option_values.h"

#include <gtest/gtest.h>

#include <string>

namespace orbilux {
namespace {

// The option's value as it reads back from Options, or the message.
std::string Stored(std::string_view option, std::string_view text) {
  Options options;
  // The looked-up index goes straight into kOptionTable, so a case must name an option the table
  // holds.
  const Status stored = StoreValue(kOptionTable[OptionIndex(option)], text, options);
  if (!stored) return "refused: " + stored.error().message;
  if (option == "frames") return std::to_string(*options.frames);
  if (option == "scale") return std::to_string(options.scale);
  // One option fills two fields: "host" reads back as "display", while a rate goes through
  // std::to_string, whose six decimals turn "59.7" into "59.700000".
  if (option == "refresh") {
    return options.refreshFollowsDisplay ? "display" : std::to_string(*options.refreshHz);
  }
  // The enumerator is compared by its number, so reordering the cell kinds changes the expected "4
  // given" of "pixels".
  if (option == "cells") {
    return std::to_string(static_cast<int>(options.cells)) + (options.cellsGiven ? " given" : "");
  }
  // An option without a branch above yields "?", which matches no expected string, so its case
  // fails.
  return "?";
}

TEST(OptionValues, AreCheckedAgainstTheTablesBounds) {
  struct Case {
    const char* option;
    const char* text;
    const char* stored;
  };
  const Case cases[] = {
      {"frames", "0", "0"},
      {"frames", "1000000000", "1000000000"},
      {"frames", "0000000000000000007", "7"},
      {"frames", "1000000001",
       "refused: \"1000000001\" is not a whole number from 0 to 1000000000"},
      {"frames", "10000000000",
       "refused: \"10000000000\" is not a whole number from 0 to 1000000000"},
      // Too large for 64 bits: refused, not read as 0.
      {"frames", "9999999999999999999",
       "refused: \"9999999999999999999\" is not a whole number from 0 to 1000000000"},
      {"frames", "1e20", "refused: \"1e20\" is not a whole number from 0 to 1000000000"},
      {"frames", "+5", "refused: \"+5\" is not a whole number from 0 to 1000000000"},
      {"frames", " 5", "refused: \" 5\" is not a whole number from 0 to 1000000000"},
      {"frames", "5\n", "refused: \"5\\x0A\" is not a whole number from 0 to 1000000000"},
      {"scale", "8", "8"},
      {"scale", "0", "refused: \"0\" is not a whole number from 1 to 8"},
      {"scale", "2.0", "refused: \"2.0\" is not a whole number from 1 to 8"},
      {"refresh", "host", "display"},
      {"refresh", "59.7", "59.700000"},
      {"refresh", "1", "1.000000"},
      {"refresh", "1000.", "1000.000000"},
      {"refresh", ".5", "refused: \".5\" is not \"host\" or a rate from 1 to 1000 (hertz)"},
      {"refresh", "1000.01",
       "refused: \"1000.01\" is not \"host\" or a rate from 1 to 1000 (hertz)"},
      {"refresh", "1e2", "refused: \"1e2\" is not \"host\" or a rate from 1 to 1000 (hertz)"},
      {"refresh", "7.0.0", "refused: \"7.0.0\" is not \"host\" or a rate from 1 to 1000 (hertz)"},
      {"refresh", "display",
       "refused: \"display\" is not \"host\" or a rate from 1 to 1000 (hertz)"},
      {"cells", "pixels", "4 given"},
      {"cells", "braille", "0 given"},
      {"cells", "Ascii",
       "refused: \"Ascii\" is not one of braille, sextant, halfblock, ascii, pixels"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Stored(c.option, c.text), c.stored) << c.option << " " << c.text;
  }
}

}  // namespace
}  // namespace orbilux
