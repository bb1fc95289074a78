// Start-up: the title and key-help screen, the tables and the model, the start
// prompt, and the start values of the flight, the view, the pages and the
// readout.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "state/demo_state.h"
#include "state/pc_services.h"

namespace orbilux {

struct TitleLine {
  int16_t colour;  // set before the line only where it changes
  std::string_view text;
  bool lineEnd;
};

// The title screen as printed, row 1 first; row 18 is two prints.
extern const std::array<TitleLine, 23> kTitleScreen;

void ShowTitleScreen(PcServices& services);

// Everything before the first frame, in its fixed order: the screen up to
// the start prompt, then the prompt's key read (which waits for a key) and
// the start values.
void StartUp(DemoState& program, PcServices& services);
void ShowStartPrompt(DemoState& program, PcServices& services);
void AnswerStartPrompt(DemoState& program, PcServices& services);

}  // namespace orbilux
