/*
 * Turns one key text into a change of the flight or view state. HandleKey reads a key, upper-cases
 * it and passes it to ApplyCommand, which finds the first matching row of a constant table and
 * switches on its command. Most commands only nudge a rate, the speed or a drift by a fixed step;
 * UpdateMotion later turns these into movement. Quit alone is reported back as true, and it
 * changes no state.
 */
#include "controls/key_commands.h"

#include <array>

#include "common/fixed_width.h"

namespace orbilux {

namespace {

// Repeated presses accumulate without a bound of their own; they stop at the
// ends of the 16-bit range instead of wrapping round.
void Add(int16_t& field, int32_t amount) { field = Saturate16(int32_t{field} + amount); }

enum class Command {
  ToggleFollow,
  DriftForward,
  DriftBackward,
  StopDrift,
  DriftLeft,
  DriftRight,
  DriftUp,
  DriftDown,
  Faster,
  Slower,
  StopTurning,
  Stop,
  PitchUp,
  PitchDown,
  YawLeft,
  YawRight,
  Quit,
  Reset,
};

// The key must be listed as UpperCased leaves it, or HandleKey can never match the row. That holds
// for an extended key too: a scan byte that falls in 'a'..'z' would have to be listed in its
// changed form.
struct CommandRow {
  KeyText key;
  Command command;
};

// Looked up in this order; the first equal row applies.
constexpr std::array<CommandRow, 18> kCommands = {{
    {KeyText::Char('A'), Command::ToggleFollow},
    {KeyText::Char('+'), Command::DriftForward},
    {KeyText::Char('-'), Command::DriftBackward},
    {KeyText::Char('5'), Command::StopDrift},
    {KeyText::Char('4'), Command::DriftLeft},
    {KeyText::Char('6'), Command::DriftRight},
    {KeyText::Char('8'), Command::DriftUp},
    {KeyText::Char('2'), Command::DriftDown},
    {KeyText::Char('F'), Command::Faster},
    {KeyText::Char('B'), Command::Slower},
    {KeyText::Char('C'), Command::StopTurning},
    {KeyText::Char('S'), Command::Stop},
    {KeyText::Extended(scan::kUp), Command::PitchUp},
    {KeyText::Extended(scan::kDown), Command::PitchDown},
    {KeyText::Extended(scan::kLeft), Command::YawLeft},
    {KeyText::Extended(scan::kRight), Command::YawRight},
    {KeyText::Char('Q'), Command::Quit},
    {KeyText::Char('V'), Command::Reset},
}};

}  // namespace

KeyText UpperCased(KeyText key) {
  for (int i = 0; i < key.length; ++i) {
    char& c = key.chars[i];
    // 'q' is 113, so 113 - 97 + 65 = 81, which is 'Q'. Digits, signs and capitals lie outside the
    // range and pass unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// Compares the key text as given: a lower-case 'q' passed in directly finds no row, since the
// folding is done in HandleKey.
bool ApplyCommand(const KeyText& keyText, FlightState& flight, ViewState& view) {
  const CommandRow* row = nullptr;
  for (const CommandRow& candidate : kCommands) {
    if (candidate.key == keyText) {
      row = &candidate;
      break;
    }
  }
  if (row == nullptr) return false;

  switch (row->command) {
    // The complement swaps 0 and -1, which UpdateMotion reads as off and on. The field must hold
    // one of these two: 1 would become -2, which is still on.
    case Command::ToggleFollow: view.autoCenter = static_cast<int16_t>(~view.autoCenter); break;
    // Drifts are steps per frame that UpdateMotion adds only while autoCenter is 0. Presses made
    // while following still add up and take effect once it is off.
    case Command::DriftForward: Add(view.driftZ, 2); break;
    case Command::DriftBackward: Add(view.driftZ, -2); break;
    case Command::StopDrift: view.driftX = view.driftY = view.driftZ = 0; break;
    case Command::DriftLeft: Add(view.driftX, -2); break;
    case Command::DriftRight: Add(view.driftX, 2); break;
    case Command::DriftUp: Add(view.driftY, -2); break;
    case Command::DriftDown: Add(view.driftY, 2); break;
    case Command::Faster: Add(flight.speed, 5); break;
    // Nothing stops at 0: one press from rest gives -5, and the craft then moves against its nose.
    case Command::Slower: Add(flight.speed, -5); break;
    // Only the rates are cleared, so the craft keeps the attitude it has reached.
    case Command::StopTurning: flight.pitchRate = flight.yawRate = 0; break;
    case Command::Stop: flight.speed = 0; break;
    case Command::PitchUp: Add(flight.pitchRate, 1); break;
    case Command::PitchDown: Add(flight.pitchRate, -1); break;
    case Command::YawLeft: Add(flight.yawRate, -1); break;
    case Command::YawRight: Add(flight.yawRate, 1); break;
    case Command::Quit: return true;
    // Levels and halts the craft but leaves its position and the viewer alone. The stored sines
    // and cosines follow at the next UpdateMotion.
    case Command::Reset:
      flight.pitchRate = flight.yawRate = 0;
      flight.pitch = flight.yaw = 0;
      flight.speed = 0;
      break;
  }
  return false;
}

bool HandleKey(FlightState& flight, ViewState& view, PcServices& services) {
  const KeyText keyText = UpperCased(services.ReadKeyNoWait());
  if (keyText.Empty()) return false;
  return ApplyCommand(keyText, flight, view);
}

}  // namespace orbilux
