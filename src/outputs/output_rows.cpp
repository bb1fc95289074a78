/*
 * Answers questions about the outputs by scanning the constant table of rows from its start; no
 * state is kept between calls. Several rows may share an option, so a path's ending picks among
 * them and the option's first row takes what none claims. RowWrites relies on that choice, and
 * RefuseSharedFiles on RowWrites, so a file named once is gathered once.
 */
#include "outputs/output_rows.h"

#include <cstddef>
#include <vector>

#include "common/printable_text.h"

namespace orbilux {

namespace {

// Every string ends in "", so an unused slot of `endings` must not match. The case counts, and a
// bare ".gif" is no match: something must stand before the ending.
bool EndsIn(std::string_view path, std::string_view ending) {
  return !ending.empty() && path.size() > ending.size() && path.ends_with(ending);
}

bool ClaimsEndings(const OutputRow& row) { return !row.endings.front().empty(); }

}  // namespace

const OutputRow* OutputRowFor(std::string_view option, std::string_view path) {
  const OutputRow* first = nullptr;
  for (const OutputRow& row : kOutputRows) {
    if (row.option != option) continue;
    if (first == nullptr) first = &row;
    for (const std::string_view ending : row.endings) {
      if (EndsIn(path, ending)) return &row;
    }
  }
  return first;
}

std::string OutputEndings(std::string_view option) {
  std::vector<std::string_view> endings;
  for (const OutputRow& row : kOutputRows) {
    if (row.option != option) continue;
    for (const std::string_view ending : row.endings) {
      if (!ending.empty()) endings.push_back(ending);
    }
  }
  std::string text;
  for (size_t i = 0; i < endings.size(); ++i) {
    // For three endings, i = 1 puts ", " and i = 2 puts " or ": ".gif, .webm or .mp4".
    if (i > 0) text += i + 1 == endings.size() ? " or " : ", ";
    text += endings[i];
  }
  return text;
}

bool HasOutputEnding(std::string_view option, std::string_view path) {
  bool rows = false;
  for (const OutputRow& row : kOutputRows) {
    if (row.option != option) continue;
    rows = true;
    if (!ClaimsEndings(row)) return true;
    for (const std::string_view ending : row.endings) {
      if (EndsIn(path, ending)) return true;
    }
  }
  return !rows;
}

bool RowWrites(const OutputRow& row, const Options& options) {
  const std::string& path = OutputPath(row, options);
  // Compares addresses, so `row` must be an element of kOutputRows, not a copy.
  return !path.empty() && OutputRowFor(row.option, path) == &row;
}

std::string_view CaptureEnding(CaptureKey key) {
  for (const OutputRow& row : kOutputRows) {
    // substr(1) throws on an empty ending, so a row with a capture key must claim one.
    if (row.capture == key) return row.endings.front().substr(1);
  }
  return {};
}

Status RefuseSharedFiles(const Options& options) {
  std::array<std::string, kOutputRows.size()> names;
  std::vector<NamedPath> outputs;
  for (size_t i = 0; i < kOutputRows.size(); ++i) {
    const OutputRow& row = kOutputRows[i];
    if (!RowWrites(row, options)) continue;
    const std::string& path = OutputPath(row, options);
    names[i] = "--" + std::string(row.option);
    if (!row.standardOutput && NamesStandardOutput(path)) {
      return UsageError(names[i] + ": " + QuotedPath(path) +
                        " is standard output, which it cannot write to; name a file");
    }
    outputs.push_back({names[i], path});
  }
  return RefuseSharedFiles(options.keysFile, outputs);
}

}  // namespace orbilux
