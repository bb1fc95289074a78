// Any bytes as a settings file: the reader must neither crash nor overflow;
// every line it takes is a name and a value without a line break; a refusal,
// whether of a line, a setting or a value, is one printable line that names
// the file and is not too long to read; and the settings in effect, written
// as --write-config writes them, read back as the same run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "options/option_rules.h"

namespace {

using namespace orbilux;

constexpr std::string_view kName = "fuzz.conf";

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

void RequireShownRefusal(const Error& error) {
  Require(error.kind == ErrorKind::Usage);
  Require(error.message.starts_with(kName));
  // The file's name, a line number, an option's name and two cut words.
  Require(error.message.size() < 400);
  for (const char c : error.message) {
    const auto byte = static_cast<uint8_t>(c);
    Require(byte >= 0x20 && byte != 0x7F);
  }
}

// The settings of `text` applied to an empty command line and checked as a
// run takes them; none where they were refused (each refusal checked).
struct Settled {
  bool taken = false;
  GivenOptions given;
  Options options;
};

Settled Settle(std::string_view text) {
  Settled settled;
  std::vector<SettingLine> lines;
  const Status read = ReadSettingLines(text, kName, lines);
  int previous = 0;
  for (const SettingLine& line : lines) {
    Require(line.line > previous);
    previous = line.line;
    Require(!line.name.empty() && line.name.find('=') == std::string::npos);
    Require(line.name.find('\n') == std::string::npos);
    Require(line.value.find('\n') == std::string::npos);
  }
  if (!read) {
    RequireShownRefusal(read.error());
    return settled;
  }
  settled.given.settingsFile = kName;
  if (Status applied = ApplySettings(lines, SettingApplies, settled.given); !applied) {
    RequireShownRefusal(applied.error());
    return settled;
  }
  if (Status filled = FillOptions(settled.given, settled.options); !filled) {
    RequireShownRefusal(filled.error());
    return settled;
  }
  const HostChoice host = ChooseHost(settled.given);
  settled.options.host = host.host;
  if (Status fits = CheckCombinations(settled.given, host); !fits) {
    RequireShownRefusal(fits.error());
    return settled;
  }
  settled.taken = true;
  return settled;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Settled first = Settle(text);
  if (!first.taken) return 0;
  const Result<std::string> written = WriteConfigText(first.given, first.options.host);
  if (!written) {
    // Only a value no quotes can hold is refused, and it says so.
    Require(written.error().message.find("cannot be written as a setting") != std::string::npos);
    return 0;
  }
  const Settled again = Settle(*written);
  Require(again.taken);
  Require(again.options == first.options);
  return 0;
}
