// The table of hosts: one row per host says the flag that names it, what
// messages call it, the kind of clock it runs the session on, and what it
// offers beyond a clock, a picture and input. The command line's host rules,
// the hosts --help and the manual list, main's choice of host and the
// README's table of hosts (written by the build's target readme_hosts) all
// read it; an option that only some hosts take
// names what it needs of them (HostOffer) in its row of the option table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "os/os.h"

namespace orbilux {

// A host's time: a live one runs at the pace of the world; a virtual one
// stands still unless the PC waits, when it jumps to the deadline, so a run
// on it repeats exactly (nobody is in front of it).
enum class HostClock { Live, Virtual };

// What a host offers beyond a clock, a picture and input; the options that
// need one are refused on the hosts without it.
enum class HostOffer : uint32_t {
  Captures = 1u << 0,         // F12 and Shift+F12 (or the page's buttons) save pictures
  Pause = 1u << 1,            // the Pause key, a pad's Start, or losing the focus halts it
  Gamepad = 1u << 2,          // a gamepad's buttons are keys
  Stats = 1u << 3,            // --stats: timing figures at exit
  Signals = 1u << 4,          // SIGINT, SIGTERM, SIGHUP end the run as Q does
  Loop = 1u << 5,             // --loop: a replay starts again
  Cells = 1u << 6,            // --cells: the picture drawn in text cells
  DisplayRate = 1u << 7,      // --refresh host: the display's own rate
  FrameLimit = 1u << 8,       // --frames: ends after a frame
  KeysFromStdin = 1u << 9,    // --keys -: the script on standard input
  WindowPlacement = 1u << 10  // --scale, --fullscreen, ...: a window of its own
};
inline constexpr int kOfferCount = 11;

struct HostOffers {
  uint32_t bits = 0;
  constexpr HostOffers() = default;
  constexpr HostOffers(HostOffer offer) : bits(static_cast<uint32_t>(offer)) {}  // NOLINT
  constexpr HostOffers operator|(HostOffers other) const {
    HostOffers both;
    both.bits = bits | other.bits;
    return both;
  }
  constexpr bool Has(HostOffer offer) const { return (bits & static_cast<uint32_t>(offer)) != 0; }
};
constexpr HostOffers operator|(HostOffer a, HostOffer b) { return HostOffers(a) | b; }

// Why a host lacks an offer that other hosts of the command line have, for
// "--NAME: not with --HOST (WHY)".
struct Lack {
  HostOffer offer{};
  std::string_view why{};
};

struct HostRow {
  std::string_view flag{};        // the option that names it ("--" + flag), and its folder
                                  // src/hosts/FLAG; empty: the command line has none (the
                                  // page)
  std::string_view noun{};        // "only for the NOUN" in messages
  std::string_view help{};        // the flag's --help text
  std::string_view flagManual{};  // the flag's paragraph under OPTIONS in the manual
  std::string_view manual{};      // its entry in the manual's list of hosts (man(7) text)
  HostClock clock = HostClock::Live;
  // A run that names no host gets the first of these that is available here.
  bool choosable = false;
  bool built = true;  // this build has it
  HostOffers offers{};
  std::array<Lack, 4> lacks{};
};

inline constexpr std::array kHostTable = std::to_array<HostRow>({
    {.flag = "window",
     .noun = "window",
     .help = "a window (SDL2)",
     .flagManual = "Open a window (SDL2).",
     .manual = "The picture at 4:3, sharp, scaled to the window (SDL2).",
     .choosable = true,
     .offers = HostOffer::Captures | HostOffer::Pause | HostOffer::Gamepad | HostOffer::Stats |
               HostOffer::Signals | HostOffer::Loop | HostOffer::DisplayRate |
               HostOffer::WindowPlacement},
    {.flag = "terminal",
     .noun = "terminal",
     .help = "this terminal",
     .flagManual = "Run in this terminal.",
     .manual = "The text screens as text, the picture drawn with Unicode cell graphics; it\n"
               "works over SSH and leaves the terminal as it found it.",
     .choosable = true,
     .built = os::kPosixTerminal,
     .offers = HostOffer::Stats | HostOffer::Signals | HostOffer::Loop | HostOffer::Cells},
    {.flag = "headless",
     .noun = "headless run",
     .help = "no window, no terminal: a key script and a virtual clock",
     .flagManual = "No window and no terminal: a key script and a virtual clock.",
     .manual = "No screen and no keyboard: a key script stands for the keyboard and a virtual\n"
               "clock for time, so a run is exactly repeatable.\n"
               "It can write a trace of every frame, a screenshot and an animated recording.",
     .clock = HostClock::Virtual,
     .offers = HostOffer::Signals | HostOffer::FrameLimit | HostOffer::KeysFromStdin,
     .lacks = {{{HostOffer::Loop, "the run would never end"},
                {HostOffer::Stats, "a headless run's clock is virtual"}}}},
    // The web page: its options come from its address, not a command line.
    {.noun = "page",
     .offers = HostOffer::Captures | HostOffer::Pause | HostOffer::Gamepad |
               HostOffer::DisplayRate | HostOffer::FrameLimit},
});

inline constexpr size_t kHostCount = kHostTable.size();

// A row of kHostTable, or none: a run that names no host.
struct HostId {
  uint8_t row = UINT8_MAX;
  constexpr bool Any() const { return row == UINT8_MAX; }
  constexpr const HostRow& Row() const { return kHostTable[row]; }
  constexpr bool operator==(const HostId&) const = default;
};
inline constexpr HostId kAnyHost{};

// Not constexpr: reached while a constant is evaluated, it stops the build.
inline void NoHostOfThatName() {}

// The host the program itself names by its flag, or its noun where it has
// none (the page): a wrong name does not compile.
consteval HostId HostNamed(std::string_view name) {
  HostId host = kAnyHost;
  for (size_t i = 0; i < kHostCount; ++i) {
    const HostRow& row = kHostTable[i];
    if (row.flag == name || (row.flag.empty() && row.noun == name)) {
      host = HostId{static_cast<uint8_t>(i)};
    }
  }
  if (host.Any()) NoHostOfThatName();
  return host;
}

// A set of hosts, one bit a row.
struct Hosts {
  uint32_t bits = 0;

  static constexpr Hosts Of(HostId host) {
    return host.Any() ? Hosts{} : Hosts{uint32_t{1} << host.row};
  }
  // The hosts whose rows say `keep`.
  template <typename Keep>
  static constexpr Hosts Where(Keep keep) {
    Hosts hosts;
    for (size_t i = 0; i < kHostCount; ++i) {
      if (keep(kHostTable[i])) hosts.bits |= uint32_t{1} << i;
    }
    return hosts;
  }
  static constexpr Hosts Offering(HostOffer offer) {
    return Where([offer](const HostRow& row) { return row.offers.Has(offer); });
  }
  constexpr Hosts operator|(Hosts other) const { return Hosts{bits | other.bits}; }
  constexpr Hosts operator&(Hosts other) const { return Hosts{bits & other.bits}; }
  constexpr bool operator==(const Hosts&) const = default;
  constexpr bool Empty() const { return bits == 0; }
  constexpr bool Holds(HostId host) const { return !(*this & Of(host)).Empty(); }
  constexpr int Count() const {
    int count = 0;
    for (uint32_t b = bits; b != 0; b &= b - 1) ++count;
    return count;
  }
  // The one host of the set; kAnyHost unless it holds exactly one.
  constexpr HostId Single() const {
    if (Count() != 1) return kAnyHost;
    for (size_t i = 0; i < kHostCount; ++i) {
      if (Holds(HostId{static_cast<uint8_t>(i)})) return HostId{static_cast<uint8_t>(i)};
    }
    return kAnyHost;
  }
};

inline constexpr Hosts kEveryHost = Hosts::Where([](const HostRow&) { return true; });
// The hosts the command line can name.
inline constexpr Hosts kNamedHosts =
    Hosts::Where([](const HostRow& row) { return !row.flag.empty(); });
// The hosts a run that names none can get: a window, else the terminal. An
// option only one of them takes chooses it.
inline constexpr Hosts kChoosableHosts =
    Hosts::Where([](const HostRow& row) { return row.choosable; });
// The hosts this build has.
inline constexpr Hosts kBuiltHosts = Hosts::Where([](const HostRow& row) { return row.built; });

// Why `host` lacks `offer`; empty where its row does not say.
constexpr std::string_view LackWhy(HostId host, HostOffer offer) {
  for (const Lack& lack : host.Row().lacks) {
    if (lack.offer == offer) return lack.why;
  }
  return {};
}

// The table holds together: nouns and flags are each one host's, a host a
// run can get unnamed is named by a flag, and a lack is of an offer its host
// lacks. (The option table checks that each host lacking what an option
// needs of it says why, where other hosts of the command line have it.)
consteval bool HostTableHoldsTogether() {
  if (kHostCount > 32) return false;
  for (size_t i = 0; i < kHostCount; ++i) {
    const HostRow& row = kHostTable[i];
    if (row.noun.empty() || (row.choosable && row.flag.empty())) return false;
    for (size_t j = 0; j < i; ++j) {
      if (kHostTable[j].noun == row.noun) return false;
      if (!row.flag.empty() && kHostTable[j].flag == row.flag) return false;
    }
    for (const Lack& lack : row.lacks) {
      if (!lack.why.empty() && row.offers.Has(lack.offer)) return false;
    }
  }
  return !kChoosableHosts.Empty();
}
static_assert(HostTableHoldsTogether());

}  // namespace orbilux
