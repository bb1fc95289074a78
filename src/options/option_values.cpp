/*
 * Turns the text given for one option into a typed value and writes it to the member of Options
 * that the option's row points at. The kind of target in the row picks the conversion, and the
 * row's bounds or a table of names decide what is accepted. Text is checked before anything is
 * written, so a refused value leaves Options as it was and comes back as a usage error quoting the
 * text.
 */
#include "options/option_values.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include "common/decimal_text.h"
#include "common/printable_text.h"

namespace orbilux {

namespace {

// Digits only, so a sign or a space is refused, while leading zeros pass: "007" is 7. The length
// limit counts those zeros too.
std::optional<int64_t> WholeNumber(std::string_view text, int64_t low, int64_t high) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int64_t value = 0;
  // Nineteen nines do not fit: no value then, rather than a wrong one.
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
    return std::nullopt;
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Takes digits with at most one point, at either end too: "59.7", "70." and ".5" have the right
// form, "." has no digit, and "1e3" or "-5" stops at its letter or sign.
std::optional<double> DecimalRate(std::string_view text, double low, double high) {
  int digits = 0, points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || points > 1) return std::nullopt;
  const double value = DecimalValue(text);
  // Written as a negated range test so that a NaN would be refused as well.
  if (!(value >= low && value <= high)) return std::nullopt;
  return value;
}

Result<int64_t> WholeValue(const OptionRow& row, std::string_view text) {
  if (const std::optional<int64_t> value = WholeNumber(text, row.low, row.high)) return *value;
  return UsageError(Quoted(text) + " is not a whole number from " + std::to_string(row.low) +
                    " to " + std::to_string(row.high));
}

std::string CellNameList() {
  std::string list;
  for (const auto& [name, cells] : kCellNames) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

// The one of `names` that `text` is, else a message that lists them.
template <class Choice, size_t N>
Result<Choice> NamedValue(const std::array<std::pair<std::string_view, Choice>, N>& names,
                          std::string_view text) {
  // The list grows while the names are searched, so it is complete only when none matched, which
  // is when the message needs it.
  std::string list;
  for (const auto& [name, choice] : names) {
    if (text == name) return choice;
    if (!list.empty()) list += ", ";
    list += name;
  }
  return UsageError(Quoted(text) + " is not one of " + list);
}

}  // namespace

// A host flag or a row without a target matches no branch: nothing is stored and the result is
// success.
Status StoreValue(const OptionRow& row, std::string_view text, Options& options) {
  const auto& target = row.target;
  if (const auto* flag = std::get_if<bool Options::*>(&target)) {
    // The text is not looked at: being given is what sets a flag.
    options.** flag = true;
  } else if (const auto* name = std::get_if<std::string Options::*>(&target)) {
    options.** name = std::string(text);
  } else if (const auto* output = std::get_if<OutputFileSlot>(&target)) {
    options.outputFiles[output->slot] = std::string(text);
  } else if (const auto* whole = std::get_if<int Options::*>(&target)) {
    const Result<int64_t> value = WholeValue(row, text);
    if (!value) return tl::unexpected(value.error());
    // The cast loses nothing as long as the row's bounds fit an int, since WholeValue has already
    // held the value to them.
    options.** whole = static_cast<int>(*value);
  } else if (const auto* large = std::get_if<std::optional<int64_t> Options::*>(&target)) {
    const Result<int64_t> value = WholeValue(row, text);
    if (!value) return tl::unexpected(value.error());
    options.** large = *value;
  } else if (const auto* rate = std::get_if<RateOrWord>(&target)) {
    if (text == rate->word) {
      // The word leaves the rate member untouched.
      options.*rate->followsDisplay = true;
    } else if (const std::optional<double> hz =
                   DecimalRate(text, static_cast<double>(row.low), static_cast<double>(row.high))) {
      options.*rate->rate = *hz;
    } else {
      return UsageError(Quoted(text) + " is not \"" + std::string(rate->word) +
                        "\" or a rate from " + std::to_string(row.low) + " to " +
                        std::to_string(row.high) + " (hertz)");
    }
  } else if (const auto* cells = std::get_if<CellsChoice>(&target)) {
    for (const auto& [cellName, choice] : kCellNames) {
      if (text == cellName) {
        options.*cells->cells = choice;
        // Tells a named "braille" from the same value left as the default, where the terminal
        // decides.
        options.*cells->given = true;
        return {};
      }
    }
    return UsageError(Quoted(text) + " is not one of " + CellNameList());
  } else if (const auto* look = std::get_if<LookChoice>(&target)) {
    const Result<Look> value = NamedValue(kLookNames, text);
    if (!value) return tl::unexpected(value.error());
    options.*look->look = *value;
  } else if (const auto* monitor = std::get_if<MonitorChoice>(&target)) {
    const Result<Monitor> value = NamedValue(kMonitorNames, text);
    if (!value) return tl::unexpected(value.error());
    options.*monitor->monitor = *value;
  }
  return {};
}

}  // namespace orbilux
