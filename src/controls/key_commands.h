// The keyboard commands: one key a frame, upper-cased, looked up in a fixed
// table of key texts.
#pragma once

#include "state/demo_state.h"
#include "state/pc_services.h"

namespace orbilux {

// Upper-cases "a".."z" wherever they stand, the scan code of an extended key
// included.
KeyText UpperCased(KeyText key);

// Applies the command of one key text. Returns true for the quit command
// (which it does not carry out itself); other keys change nothing.
bool ApplyCommand(const KeyText& keyText, FlightState& flight, ViewState& view);

// Reads one key without waiting and applies its command. Returns true for the
// quit command, whose sequence the caller runs straight away (QuitToDos).
bool HandleKey(FlightState& flight, ViewState& view, PcServices& services);

}  // namespace orbilux
