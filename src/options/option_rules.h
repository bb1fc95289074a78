// The rules of the table applied to what was given: which host a run gets,
// which settings are for it, the values checked into Options, and the
// options that cannot go together.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/error.h"
#include "options/given_options.h"
#include "options/option_table.h"
#include "run/options.h"

namespace orbilux {

// Whether a run on `host` takes an option for `hosts`; a run that names no
// host takes what a window or the terminal takes.
constexpr bool HostTakes(HostId host, Hosts hosts) {
  const Hosts runs = host.Any() ? kChoosableHosts : Hosts::Of(host);
  return !(runs & hosts).Empty();
}

struct HostChoice {
  HostId host = kAnyHost;
  size_t by = kNoOption;  // the option that named or chose it
};

// Why the option of `row` is not for `host` (which does not take it), after
// "--NAME: ", made from the rows of the hosts: "needs --HOST" where only
// hosts that must be named take it, else what the chosen host is not.
std::string HostRefusal(const OptionRow& row, HostChoice host);

// The host named (on the command line or by a setting), else the one an
// option given on the command line is for when it is for only one of the
// window and the terminal (--scale, --cells), else Auto. Settings choose no
// host that way: one file serves every host.
HostChoice ChooseHost(const GivenOptions& given);

// Whether a run on `host` takes the option of `row` with `value`: the
// option, and the value where only some hosts take it (--keys -). The one
// rule for what does not apply to the run: the command line's is refused,
// the settings file's passed over.
bool HostTakesValue(const OptionRow& row, std::string_view value, HostId host);

// Whether the settings file's line for `row` (of `value`) is for the run the
// options given so far ask for: a host when the command line names or
// chooses none, else an option (and value) the host takes whose needs are
// given.
bool SettingApplies(size_t row, std::string_view value, const GivenOptions& given);

// "FILE:LINE: --NAME: ", or "--NAME: " for an option the command line gave.
std::string Where(const GivenOptions& given, size_t row);

// Checks every value given and puts it into `options`; `options.host` is
// left to the caller.
Status FillOptions(const GivenOptions& given, Options& options);

// The options given go together, and with the host.
Status CheckCombinations(const GivenOptions& given, const HostChoice& host);

}  // namespace orbilux
