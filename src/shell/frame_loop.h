// The frame loop: the fixed order of a frame's steps.
#pragma once

#include "state/demo_state.h"
#include "state/pc_services.h"

namespace orbilux {

void WaitForRetrace(PcServices& services);
void PrintStatusText(const ReadoutState& readout, PcServices& services);

// Text mode, a cleared screen, the farewell line, and the end of the program.
void QuitToDos(PcServices& services);

// Runs one frame. Returns true when the quit command ended the program in it
// (the frame is then not counted).
bool RunFrame(DemoState& program, PcServices& services);
// The frame's halves around its retrace wait: RunFrame is BeginFrame,
// WaitForRetrace, then EndFrame (whose result is RunFrame's).
void BeginFrame(DemoState& program, PcServices& services);
bool EndFrame(DemoState& program, PcServices& services);

}  // namespace orbilux
