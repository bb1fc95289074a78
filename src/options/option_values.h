// The values of options, checked as the command line, the settings file and
// the web page's address all take them: the same bounds and the same
// messages. No parser here, so the web page can use it too.
#pragma once

#include <string_view>

#include "common/error.h"
#include "options/option_table.h"
#include "run/options.h"

namespace orbilux {

// Checks `text` as the value of the option of `row` and puts it where the
// row says, in `options`: a whole number is decimal digits only (no sign,
// no base), a rate digits with at most one point (no sign, no exponent), a
// choice one of its names; a flag is set. The message names no option: the caller leads it
// with the option's name (or the parameter's, on the web page).
Status StoreValue(const OptionRow& row, std::string_view text, Options& options);

}  // namespace orbilux
