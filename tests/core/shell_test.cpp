#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "recording_services.h"
#include "shell/demo.h"
#include "shell/frame_loop.h"
#include "shell/startup.h"

namespace orbilux {
namespace {

using testing::RecordingServices;

// Ends a run through the loop's own callbacks and notes which frames were reported. A frame that
// quits is not reported, so `ended` shows the completed ones.
class StopAfter : public FrameObserver {
 public:
  explicit StopAfter(int64_t frames, LoopControl how = LoopControl::Stop)
      : frames_(frames), how_(how) {}
  LoopControl PromptAnswered(const DemoState& program) override {
    promptFrame = program.frame;
    // Zero frames must end here, since FrameEnded is first called after frame 1.
    return frames_ == 0 ? how_ : LoopControl::Continue;
  }
  LoopControl FrameEnded(const DemoState& program) override {
    ended.push_back(program.frame);
    return program.frame >= frames_ ? how_ : LoopControl::Continue;
  }
  int64_t promptFrame = -1;
  std::vector<int64_t> ended;

 private:
  int64_t frames_;
  LoopControl how_;
};

TEST(StartUp, TitleRowsInTheirColoursThenThePromptThenTheTick) {
  RecordingServices services;
  services.keys = {KeyText::Char('q')};
  services.ticks = {200};
  auto program = std::make_unique<DemoState>();
  StartUp(*program, services);

  // Walk the calls row by row: each line end moves to the next row.
  ASSERT_FALSE(services.calls.empty());
  EXPECT_EQ(services.calls.front(), "ClearScreen");
  int row = 1;
  std::vector<std::pair<int, std::string>> colours;  // row, call
  // Rows count from 1, so entry 0 stays empty and the 25 rows of the text screen fit.
  std::vector<std::string> rowText(26);
  // Stays 0 if no other call follows the title; `rest` is then the whole list and cannot match.
  size_t promptAt = 0;
  for (size_t i = 1; i < services.calls.size(); ++i) {
    const std::string& call = services.calls[i];
    if (call.starts_with("SetTextColour")) {
      colours.emplace_back(row, call);
    } else if (call.starts_with("PrintText")) {
      const bool lineEnd = call.ends_with(" end");
      const size_t open = call.find('"') + 1;
      // The last quote closes the text, so quotes inside a title row would be kept.
      const size_t close = call.rfind('"');
      rowText[static_cast<size_t>(row)] += call.substr(open, close - open);
      if (lineEnd) ++row;
    } else {
      promptAt = i;
      break;
    }
  }
  // The colour changes only where it changes, before the rows it is for.
  const std::vector<std::pair<int, std::string>> expectedColours = {
      {1, "SetTextColour 15"},  {4, "SetTextColour 7"},  {6, "SetTextColour 15"},
      {7, "SetTextColour 7"},   {8, "SetTextColour 15"}, {9, "SetTextColour 7"},
      {13, "SetTextColour 15"}, {14, "SetTextColour 7"}};
  EXPECT_EQ(colours, expectedColours);
  EXPECT_EQ(rowText[1], "Orbilux v.1b");
  EXPECT_EQ(rowText[4], "");
  EXPECT_EQ(rowText[18], "A...............Toggles Auto Center, use this when you lose the craft");
  EXPECT_EQ(rowText[22], "Wait a sec...");
  EXPECT_EQ(rowText[23], "Press any key to begin...");
  // The prompt leaves the cursor on row 24: nothing scrolled, nothing wrapped.
  EXPECT_EQ(row, 24);
  for (const std::string& text : rowText) EXPECT_LE(text.size(), 69u) << text;
  // Then the key, then the tick byte, and nothing else: no mode is selected.
  const std::vector<std::string> rest(services.calls.begin() + static_cast<long>(promptAt),
                                      services.calls.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"ReadKeyWait 1", "ReadTickByte"}));
  EXPECT_EQ(program->readout.StatusText.View(), "q");  // not upper-cased
  EXPECT_EQ(program->readout.batchStartTick, 200);
}

TEST(StartUp, AnExtendedKeyAtThePromptGivesNul) {
  RecordingServices services;
  services.keys = {KeyText::Extended(72)};
  auto program = std::make_unique<DemoState>();
  StartUp(*program, services);
  // The length is given because a plain "\0" literal would make an empty view.
  EXPECT_EQ(program->readout.StatusText.View(), std::string_view("\0", 1));
}

TEST(FrameLoop, BatchOfTwentyFramesRenewsTheReadout) {
  RecordingServices services;
  services.recordLines = false;
  services.keys = {KeyText::Char('x')};
  // 100 is read at start-up, 105 ends the first batch and 106 begins the next. Twenty frames in
  // 105 - 100 = 5 ticks, at 18.2 ticks a second, are 20 * 18.2 / 5 = 72.80 frames a second.
  services.ticks = {100, 105, 106};
  auto program = std::make_unique<DemoState>();
  StopAfter observer(21);
  EXPECT_EQ(RunDemo(*program, services, observer), DemoEnd::Stopped);
  EXPECT_EQ(observer.promptFrame, 0);
  ASSERT_EQ(observer.ended.size(), 21u);
  EXPECT_EQ(observer.ended.front(), 1);
  EXPECT_EQ(program->readout.StatusText.View(), "72.80  ");
  EXPECT_EQ(program->readout.batchStartTick, 106);
  EXPECT_EQ(program->readout.frameInBatch, 1);
  // Frames 1 to 20 print the prompt's key, frame 21 the first rate.
  const auto prints = services.Matching("PrintText \"");
  EXPECT_EQ(std::count(prints.begin(), prints.end(), "PrintText \"x\" end"), 20);
  EXPECT_EQ(prints.back(), "PrintText \"72.80  \" end");
}

TEST(FrameLoop, QuitInABatchIsNotCountedAndEndsInTextMode) {
  RecordingServices services;
  services.recordLines = false;
  // One entry for the prompt, then one for each frame: the two None entries let frames 1 and 2
  // pass.
  services.keys = {KeyText::Char('Q'), KeyText::None(), KeyText::None(), KeyText::Char('q')};
  auto program = std::make_unique<DemoState>();
  // Far past the quitting frame, so the observer cannot be what ends the run.
  StopAfter observer(1000);
  EXPECT_EQ(RunDemo(*program, services, observer), DemoEnd::Quit);
  // "Q" at the prompt is no command; the "q" read in frame 3 quits.
  EXPECT_EQ(observer.ended, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(program->readout.frameInBatch, 2);
  EXPECT_EQ(services.calls.back(), "EndProgram");
  EXPECT_TRUE(services.ended);
}

TEST(FrameLoop, ObserverCanEndLikeTheQuitCommand) {
  // 0 ends the run from PromptAnswered, 3 from FrameEnded; both must reach the same farewell.
  for (int64_t frames : {0, 3}) {
    RecordingServices services;
    services.recordLines = false;
    auto program = std::make_unique<DemoState>();
    StopAfter observer(frames, LoopControl::Quit);
    EXPECT_EQ(RunDemo(*program, services, observer), DemoEnd::Quit);
    EXPECT_EQ(program->frame, frames);
    const std::vector<std::string> farewell = {"SelectScreen text 0 0", "ClearScreen",
                                               "PrintText \"See ya later!\" end", "EndProgram"};
    EXPECT_EQ(std::vector<std::string>(services.calls.end() - 4, services.calls.end()), farewell);
  }
}

// A host that cannot block runs each wait itself: every step stops right
// before the wait it names, and the next step begins with that wait.
TEST(DemoSteps, EachStepStopsRightBeforeTheWaitItNames) {
  RecordingServices services;
  services.recordLines = false;
  services.keys = {KeyText::Char('x'), KeyText::None(), KeyText::Char('q')};
  auto program = std::make_unique<DemoState>();
  StopAfter observer(1000);
  DemoSteps steps(*program, services, observer);
  EXPECT_EQ(steps.Waiting(), DemoSteps::Wait::Start);
  EXPECT_TRUE(services.calls.empty());

  struct Step {
    DemoSteps::Wait next;
    const char* firstCall;  // of the step that ends the wait before it
    const char* lastCall;   // before the wait it stops at
  };
  const Step expected[] = {
      {DemoSteps::Wait::Key, "ClearScreen", "PrintText \"Press any key to begin...\" end"},
      {DemoSteps::Wait::Retrace, "ReadKeyWait 1", "SelectScreen graphics 1 0"},
      {DemoSteps::Wait::Retrace, "InVerticalRetrace", "SelectScreen graphics 0 1"},
      // Frame 2 reads the quit key: the farewell, and nothing after it.
      {DemoSteps::Wait::None, "InVerticalRetrace", "EndProgram"},
  };
  for (const Step& step : expected) {
    const size_t before = services.calls.size();
    EXPECT_EQ(steps.Next(), step.next);
    ASSERT_GT(services.calls.size(), before);
    EXPECT_EQ(services.calls[before], step.firstCall);
    EXPECT_EQ(services.calls.back(), step.lastCall);
  }
  EXPECT_EQ(steps.End(), DemoEnd::Quit);
  EXPECT_EQ(observer.ended, (std::vector<int64_t>{1}));
  // A step after the end runs nothing.
  const size_t calls = services.calls.size();
  EXPECT_EQ(steps.Next(), DemoSteps::Wait::None);
  EXPECT_EQ(services.calls.size(), calls);
}

}  // namespace
}  // namespace orbilux
