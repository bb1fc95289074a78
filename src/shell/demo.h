// Start-up and the frame loop: the whole demo on a set of services.
#pragma once

#include <cstdint>

#include "state/demo_state.h"
#include "state/pc_services.h"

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

// RunDemo taken a step at a time, for a host that cannot block and so runs
// the demo's waits itself: each step runs up to the next wait and says which
// it is, so that the host calls the next step once the wait is over (a key
// is queued; the retrace is due). RunDemo is these steps one after another,
// the waits blocking in the services.
class DemoSteps {
 public:
  enum class Wait {
    Start,    // nothing has run yet
    Key,      // the start prompt's key read is next
    Retrace,  // the frame's retrace wait is next
    None,     // the run is over (End)
  };
  DemoSteps(DemoState& program, PcServices& services, FrameObserver& observer)
      : program_(program), services_(services), observer_(observer) {}
  // Runs the wait that is next and on up to the one after it.
  Wait Next();
  Wait Waiting() const { return wait_; }
  // How the run ended, once Waiting() is None.
  DemoEnd End() const { return end_; }

 private:
  Wait Go(LoopControl control);

  DemoState& program_;
  PcServices& services_;
  FrameObserver& observer_;
  Wait wait_ = Wait::Start;
  DemoEnd end_ = DemoEnd::Stopped;
};

}  // namespace orbilux
