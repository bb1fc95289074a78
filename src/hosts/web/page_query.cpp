#include "hosts/web/page_query.h"

#include <optional>

#include "host/retrace_rate.h"
#include "options/option_table.h"
#include "options/option_values.h"
#include "run/options.h"

namespace orbilux {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A name or value of a query, decoded as URLSearchParams does: "+" is a space,
// %XX a byte, and a "%" without two hex digits stays as it is.
std::string Decoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// The first value of the parameter `name`; none if it is not there.
std::optional<std::string> Parameter(std::string_view search, std::string_view name) {
  if (search.starts_with('?')) search.remove_prefix(1);
  while (!search.empty()) {
    const size_t end = search.find('&');
    const std::string_view pair = search.substr(0, end);
    search = end == std::string_view::npos ? std::string_view() : search.substr(end + 1);
    const size_t equals = pair.find('=');
    if (Decoded(pair.substr(0, equals)) != name) continue;
    return equals == std::string_view::npos ? std::string() : Decoded(pair.substr(equals + 1));
  }
  return std::nullopt;
}

// Adds `why` to the page's line of problems.
void Add(std::string& problems, const std::string& why) {
  if (!problems.empty()) problems += ' ';
  problems += why;
}

// The rows of the options the page reads, without the help and manual
// texts: a row of kOptionTable indexed at run time would link the whole
// table, every option's texts with it.
consteval OptionRow PageRow(std::string_view name) {
  OptionRow row = kOptionTable[OptionNamed(name)];
  row.help = {};
  row.manual = {};
  return row;
}
constexpr OptionRow kRefreshRow = PageRow("refresh");
constexpr OptionRow kFramesRow = PageRow("frames");
constexpr OptionRow kLookRow = PageRow("look");
constexpr OptionRow kMonitorRow = PageRow("monitor");
constexpr OptionRow kVideoRateRow = PageRow("video-rate");

// `value` checked as the value of the option of `row`; false (and the
// reason added to `problems`, with what is used `instead`) if it is refused.
// An empty value is no value, as a form leaves it.
bool Checked(const std::optional<std::string>& value, const OptionRow& row, Options& options,
             std::string& problems, std::string_view instead) {
  if (!value || value->empty()) return false;
  const Status stored = StoreValue(row, *value, options);
  if (stored) return true;
  std::string why = std::string(row.name) + ": " + stored.error().message;
  if (!instead.empty()) why += "; using " + std::string(instead);
  Add(problems, why + ".");
  return false;
}

}  // namespace

PageQuery ReadPageQuery(std::string_view search, double displayHz) {
  PageQuery query;
  Options options;
  std::optional<std::string> refresh = Parameter(search, "refresh");
  // The page calls the display's own rate "display"; "host" as on the command line.
  if (refresh == "display") refresh = "host";
  if (Checked(refresh, kRefreshRow, options, query.problems, "70")) {
    if (!options.refreshFollowsDisplay) {
      query.refreshHz = *options.refreshHz;
    } else if (displayHz > 0) {
      query.refreshHz = displayHz;
      query.refreshFollowsDisplay = true;
    } else {
      Add(query.problems, "The display's refresh rate cannot be measured here; using 70.");
    }
  }
  // Unasked, the rate follows the display as the window's does; the test
  // mode's virtual clock keeps the headless program's 70.
  const bool test = Parameter(search, "test").has_value();
  if ((!refresh || refresh->empty()) && !test && displayHz > 0) {
    query.refreshHz = RetraceRate(std::nullopt, false, displayHz);
    query.refreshFollowsDisplay = true;
  }
  // The frame limit counts in the test mode only, and is checked wherever given.
  if (test) query.testFrames = 0;
  query.testRecord = test && Parameter(search, "record").has_value();
  if (Checked(Parameter(search, "frames"), kFramesRow, options, query.problems, test ? "0" : "") &&
      test) {
    query.testFrames = *options.frames;
  }
  // The look is the page script's; a value it would not know is said here.
  (void)Checked(Parameter(search, "look"), kLookRow, options, query.problems, "sharp");
  (void)Checked(Parameter(search, "monitor"), kMonitorRow, options, query.problems, "crisp");
  if (Checked(Parameter(search, "video-rate"), kVideoRateRow, options, query.problems,
              "the run's own rate")) {
    query.videoRate = options.videoRate;
  }
  return query;
}

}  // namespace orbilux
