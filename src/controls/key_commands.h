// The keyboard commands: one key a frame, upper-cased, looked up in a fixed
// table of key texts.
#pragma once

#include "platform/services.h"
#include "shell/program.h"

namespace orbilux {

// Upper-cases "a".."z" wherever they stand, the scan code of an extended key
// included.
KeyText UpperCased(KeyText key);

// Applies the command of one key text. Returns true for the quit command
// (which it does not carry out itself); other keys change nothing.
bool ApplyCommand(const KeyText& keyText, FlightState& flight, ViewState& view);

// Text mode, a cleared screen, the farewell line, and the end of the program.
void QuitToDos(Services& services);

// Reads one key without waiting and applies its command. Returns true when
// the program has ended through the quit command.
bool HandleKey(FlightState& flight, ViewState& view, Services& services);

}  // namespace orbilux
