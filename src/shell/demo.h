// Start-up and the frame loop: the whole demo on a set of services.
#pragma once

#include <cstdint>

#include "platform/pc_services.h"
#include "state/demo_state.h"

namespace orbilux {

enum class LoopControl {
  Continue,  // run on
  Stop,      // end the run here (a frame limit), leaving the screen as it is
  Quit,      // end as the quit command does: text mode and the farewell line
};

// Watches the run from outside the core; the core includes nothing of it.
class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  // After the start prompt was answered, before the first frame.
  virtual LoopControl PromptAnswered(const DemoState&) { return LoopControl::Continue; }
  // After every frame that reached its end; program.frame is its number.
  virtual LoopControl FrameEnded(const DemoState&) { return LoopControl::Continue; }
};

enum class DemoEnd {
  Quit,     // the quit sequence ran and EndProgram was called
  Stopped,  // the observer stopped the run
};

// Runs start-up, then frames until the quit command or the observer ends it.
DemoEnd RunDemo(DemoState& program, PcServices& services, FrameObserver& observer);

}  // namespace orbilux
