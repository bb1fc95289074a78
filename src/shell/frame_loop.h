// The frame loop: the fixed order of a frame's steps.
#pragma once

#include "platform/services.h"
#include "shell/program.h"

namespace orbilux {

void WaitForRetrace(Services& services);
void PrintStatusText(const ReadoutState& readout, Services& services);

// Runs one frame. Returns true when the quit command ended the program in it
// (the frame is then not counted).
bool RunFrame(Program& program, Services& services);

}  // namespace orbilux
