// Prints the README's table of the hosts by what they offer, from the table
// of hosts (host_list --readme), for readme_hosts.sh to compare.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "run/host_rows.h"

namespace {

using orbilux::HostOffer;
using orbilux::HostRow;
using orbilux::kHostTable;

// The README's columns: what the host offers, as the README names it.
constexpr std::array<std::pair<HostOffer, std::string_view>, orbilux::kOfferCount> kColumns = {{
    {HostOffer::Captures, "captures"},
    {HostOffer::Pause, "pause"},
    {HostOffer::Gamepad, "gamepad"},
    {HostOffer::Stats, "`--stats`"},
    {HostOffer::Signals, "stop signals"},
    {HostOffer::Loop, "`--loop`"},
    {HostOffer::Cells, "`--cells`"},
    {HostOffer::DisplayRate, "`--refresh host`"},
    {HostOffer::FrameLimit, "`--frames`"},
    {HostOffer::KeysFromStdin, "`--keys -`"},
    {HostOffer::WindowPlacement, "`--scale`, `--fullscreen`"},
}};

// Every offer has its column.
consteval bool EveryOfferShown() {
  uint32_t shown = 0;
  for (const auto& column : kColumns) shown |= static_cast<uint32_t>(column.first);
  return shown == (uint32_t{1} << orbilux::kOfferCount) - 1;
}
static_assert(EveryOfferShown());

void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void Readme() {
  Print("| host |");
  for (const auto& column : kColumns) {
    Print(" ");
    Print(column.second);
    Print(" |");
  }
  Print("\n|---|");
  for (size_t i = 0; i < kColumns.size(); ++i) Print("---|");
  Print("\n");
  for (const HostRow& row : kHostTable) {
    if (row.flag.empty()) {
      Print("| the ");
      Print(row.noun);
      Print(" |");
    } else {
      Print("| `--");
      Print(row.flag);
      Print("` |");
    }
    for (const auto& column : kColumns) Print(row.offers.Has(column.first) ? " yes |" : " |");
    Print("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--readme") != 0) {
    std::fputs("usage: host_list --readme\n", stderr);
    return 2;
  }
  Readme();
  return 0;
}
