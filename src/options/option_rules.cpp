#include "options/option_rules.h"

#include <string_view>
#include <variant>

#include "common/printable_text.h"
#include "keys/output_file.h"
#include "options/option_values.h"
#include "os/os.h"
#include "outputs/output_rows.h"
#include "outputs/recording_format.h"

namespace orbilux {

namespace {

const OptionRow& Row(size_t row) { return kOptionTable[row]; }

bool IsHostFlag(size_t row) { return std::holds_alternative<HostFlag>(Row(row).target); }

std::string FlagsOf(Hosts hosts) {
  std::string flags;
  for (size_t i = 0; i < kHostCount; ++i) {
    if (!hosts.Holds(HostId{static_cast<uint8_t>(i)}) || kHostTable[i].flag.empty()) continue;
    if (!flags.empty()) flags += " or ";
    flags += "--" + std::string(kHostTable[i].flag);
  }
  return flags;
}

}  // namespace

std::string HostRefusal(const OptionRow& row, HostChoice host) {
  const Hosts takers = RowHosts(row) & kNamedHosts;
  // Only a host that must be named is refused where none is.
  if ((takers & kChoosableHosts).Empty()) return "needs " + FlagsOf(takers);
  const std::string namer = "--" + std::string(Row(host.by).name);
  const HostId one = takers.Single();
  if (one.Any()) {
    // Several hosts take it: the one chosen says why it does not (its row's
    // lack of what the option needs; the table holds it).
    return "not with " + namer + " (" + std::string(LackWhy(host.host, *row.offer)) + ")";
  }
  std::string why = "only for the " + std::string(one.Row().noun) + ", not with " + namer;
  // The host was chosen by an option of its own, not named.
  if (!IsHostFlag(host.by)) why += " (only for the " + std::string(host.host.Row().noun) + ")";
  return why;
}

namespace {

// An output's file ends as its rows of the table of outputs claim (a
// picture's says what it holds); standard output and devices are not named
// for it.
bool Misnamed(const std::string& name, std::string_view option) {
  if (name.empty() || NamesStandardOutput(name) || HasOutputEnding(option, name)) return false;
  const std::optional<os::FileFacts> status = os::PathFacts(name);
  return !status || status->kind == os::FileKind::Regular;
}

// The recording's format, scale and rate go together: an MP4 is finished by
// writing back at its start and keeps colour at half the resolution.
Status CheckRecording(const GivenOptions& given, const Options& options) {
  const std::optional<RecordingFormat> named = FormatNamed(options.captureFormat);
  if (!named) {
    return UsageError(Where(given, OptionIndex("capture-format")) + Quoted(options.captureFormat) +
                      " is not gif, webm or mp4");
  }
  const bool recording = !options.recordFile.empty();
  const RecordingFormat format = RecordingFormatFor(options.recordFile, *named);
  if (recording && format == RecordingFormat::Mp4 && NamesStandardOutput(options.recordFile)) {
    return UsageError(Where(given, OptionIndex("record")) +
                      "an MP4 cannot go to standard output (it is finished by writing back at "
                      "its start): name a file, or record a WebM");
  }
  for (const RecordingFormat each : {format, *named}) {
    const std::string_view why = ScaleRefusal(each, CaptureScaleOf(each, options.captureScale));
    if (!why.empty()) {
      return UsageError(Where(given, OptionIndex("capture-scale")) + std::string(why));
    }
  }
  const bool video =
      (recording && format != RecordingFormat::Gif) || *named != RecordingFormat::Gif;
  if (options.videoRate > 0 && !video) {
    return UsageError(Where(given, OptionIndex("video-rate")) +
                      "a GIF keeps the clock's hundredths of a second; record a .webm or .mp4");
  }
  return {};
}

// The host named, by the command line alone or with the settings file, else
// the one an option of the command line chooses.
HostChoice HostOf(const GivenOptions& given, bool withSettings) {
  for (size_t row = 0; row < kOptionCount; ++row) {
    if (IsHostFlag(row) && (withSettings ? given.Given(row) : given.OnCommandLine(row))) {
      return {std::get<HostFlag>(Row(row).target).host, row};
    }
  }
  // The one host a run naming none can get that an option is for.
  for (size_t row = 0; row < kOptionCount; ++row) {
    if (!given.OnCommandLine(row)) continue;
    if (const HostId host = (RowHosts(Row(row)) & kChoosableHosts).Single(); !host.Any()) {
      return {host, row};
    }
  }
  return {};
}

}  // namespace

HostChoice ChooseHost(const GivenOptions& given) { return HostOf(given, true); }

bool HostTakesValue(const OptionRow& row, std::string_view value, HostId host) {
  if (!HostTakes(host, RowHosts(row))) return false;
  const ValueRule& rule = row.valueRule;
  return rule.value.empty() || value != rule.value || HostTakes(host, Hosts::Offering(rule.offer));
}

bool SettingApplies(size_t row, std::string_view value, const GivenOptions& given) {
  // Every host the file names counts, so that two of them are refused as on
  // the command line.
  if (IsHostFlag(row)) return HostOf(given, false).host.Any();
  if (!HostTakesValue(Row(row), value, ChooseHost(given).host)) return false;
  const std::string_view needs = Row(row).needs;
  return needs.empty() || given.Given(OptionIndex(needs));
}

std::string Where(const GivenOptions& given, size_t row) {
  std::string where;
  if (const int line = given[row].settingsLine; line > 0) {
    where = PrintablePath(given.settingsFile, 200) + ":" + std::to_string(line) + ": ";
  }
  return where + "--" + std::string(Row(row).name) + ": ";
}

Status FillOptions(const GivenOptions& given, Options& options) {
  for (size_t row = 0; row < kOptionCount; ++row) {
    if (!given.Given(row) || !TakesValue(Row(row))) continue;
    if (given[row].count > 1) return UsageError(Where(given, row) + "given more than once");
    if (given[row].value.empty()) return UsageError(Where(given, row) + "the value is empty");
  }
  for (size_t row = 0; row < kOptionCount; ++row) {
    if (!given.Given(row)) continue;
    const std::string& value = given[row].value;
    if (Status stored = StoreValue(Row(row), value, options); !stored) {
      return Within(Where(given, row), stored.error());
    }
  }
  for (size_t row = 0; row < kOptionCount; ++row) {
    const std::string& value = given[row].value;
    if (Misnamed(value, Row(row).name)) {
      return UsageError(Where(given, row) + Quoted(value) + ": the name must end in " +
                        OutputEndings(Row(row).name));
    }
  }
  return CheckRecording(given, options);
}

Status CheckCombinations(const GivenOptions& given, const HostChoice& host) {
  for (size_t row = 0; row < kOptionCount; ++row) {
    if (!given.Given(row)) continue;
    const OptionRow& option = Row(row);
    if (!option.needs.empty() && !given.Given(OptionIndex(option.needs))) {
      return UsageError(Where(given, row) + "needs --" + std::string(option.needs));
    }
    if (IsHostFlag(row)) {
      // One host a run: the first named refuses every later one.
      for (size_t earlier = 0; earlier < row; ++earlier) {
        if (IsHostFlag(earlier) && given.Given(earlier)) {
          return UsageError(Where(given, row) + "cannot go with --" +
                            std::string(Row(earlier).name) + " (one host a run)");
        }
      }
    } else if (!HostTakesValue(option, given[row].value, host.host)) {
      return UsageError(Where(given, row) + (HostTakes(host.host, RowHosts(option))
                                                 ? std::string(option.valueRule.why)
                                                 : HostRefusal(option, host)));
    }
    for (const std::string_view other : option.excludes) {
      if (!other.empty() && given.Given(OptionIndex(other))) {
        return UsageError(Where(given, row) + "cannot go with --" + std::string(other) + " (" +
                          std::string(option.excludesWhy) + ")");
      }
    }
  }
  return {};
}

}  // namespace orbilux
