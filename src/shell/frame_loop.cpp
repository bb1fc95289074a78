/*
 * Runs the demo frame by frame, either whole with RunFrame or as DemoSteps, which breaks the run
 * at its waits: the start prompt's key and each retrace. A frame swaps the pages and moves the
 * flight, waits for the retrace, then erases, draws and reads a key. RunDemo calls Next until no
 * wait is left, and the observer decides after the prompt and after each frame whether another
 * begins.
 */
#include "shell/frame_loop.h"

#include "controls/key_commands.h"
#include "display/frame_rate.h"
#include "display/page_drawing.h"
#include "geometry/motion.h"
#include "geometry/projection.h"
#include "shell/demo.h"
#include "shell/startup.h"

namespace orbilux {

void WaitForRetrace(PcServices& services) {
  // A retrace already in progress ends the wait at once.
  while (!services.InVerticalRetrace()) {
  }
}

void PrintStatusText(const ReadoutState& readout, PcServices& services) {
  services.LocateCursor(1, 1);
  services.PrintText(readout.StatusText.View(), true);
}

void QuitToDos(PcServices& services) {
  services.SelectScreen(ScreenMode::Text, 0, 0);
  services.ClearScreen();
  services.PrintText("See ya later!", true);
  services.EndProgram();
}

bool RunFrame(DemoState& program, PcServices& services) {
  BeginFrame(program, services);
  WaitForRetrace(services);
  return EndFrame(program, services);
}

void BeginFrame(DemoState& program, PcServices& services) {
  // The page drawn in the frame before becomes visible here: SelectScreen,
  // called by SwapPages, is the page flip.
  SwapPages(program.pages, services);
  UpdateMotion(program.flight, program.view, program.trig);
}

bool EndFrame(DemoState& program, PcServices& services) {
  // Erasing comes before the text and the segments, so that it cannot wipe what this frame puts on
  // the page.
  EraseActivePage(program.pages, services);
  PrintStatusText(program.readout, services);
  ProjectPoints(program.points, program.flight, program.view, program.screen);
  DrawSegments(program.model, program.points, program.screen, program.pages, services);
  if (HandleKey(program.flight, program.view, services)) {
    QuitToDos(services);  // nothing else of the frame runs
    return true;
  }
  ++program.readout.frameInBatch;
  // The count is raised before this test, so from 0 the update falls in the frame that completes
  // the batch.
  if (program.readout.frameInBatch == kFramesPerBatch) UpdateFrameRate(program.readout, services);
  ++program.frame;
  return false;
}

DemoEnd RunDemo(DemoState& program, PcServices& services, FrameObserver& observer) {
  DemoSteps steps(program, services, observer);
  while (steps.Next() != DemoSteps::Wait::None) {
  }
  return steps.End();
}

DemoSteps::Wait DemoSteps::Next() {
  switch (wait_) {
    case Wait::Start: ShowStartPrompt(program_, services_); return wait_ = Wait::Key;
    case Wait::Key:
      AnswerStartPrompt(program_, services_);
      return Go(observer_.PromptAnswered(program_));
    case Wait::Retrace:
      WaitForRetrace(services_);
      if (EndFrame(program_, services_)) {
        end_ = DemoEnd::Quit;
        return wait_ = Wait::None;
      }
      return Go(observer_.FrameEnded(program_));
    // Once the run has ended, further calls do nothing and give None again.
    case Wait::None: break;
  }
  return Wait::None;
}

DemoSteps::Wait DemoSteps::Go(LoopControl control) {
  if (control == LoopControl::Continue) {
    // The next frame's first half runs at once, so that only its retrace wait stands before the
    // next step.
    BeginFrame(program_, services_);
    return wait_ = Wait::Retrace;
  }
  if (control == LoopControl::Stop) {
    end_ = DemoEnd::Stopped;
  } else {
    // Stop leaves screen and program as they are; the other way out says farewell as the quit key
    // does.
    QuitToDos(services_);
    end_ = DemoEnd::Quit;
  }
  return wait_ = Wait::None;
}

}  // namespace orbilux
