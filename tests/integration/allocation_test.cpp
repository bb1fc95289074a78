// Nothing is allocated once start-up is over: 10,000 frames with keys.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "allocation_counter.h"
#include "platform/host/virtual_clock_host.h"
#include "platform/pc/emulated_pc.h"
#include "shell/demo.h"

namespace orbilux {
namespace {

// Types a command key now and then, every command included, and counts the
// allocations made after the prompt was answered.
class KeyTypingObserver : public FrameObserver {
 public:
  KeyTypingObserver(EmulatedPc& pc, int64_t frames) : pc_(pc), frames_(frames) {}
  LoopControl PromptAnswered(const DemoState&) override {
    counter.emplace();
    return LoopControl::Continue;
  }
  LoopControl FrameEnded(const DemoState& program) override {
    static constexpr KeyText kKeys[] = {
        KeyText::Char('f'), KeyText::Extended(72), KeyText::Char('A'),   KeyText::Extended(77),
        KeyText::Char('+'), KeyText::Char('6'),    KeyText::Char('2'),   KeyText::Extended(75),
        KeyText::Char('b'), KeyText::Char('8'),    KeyText::Char('4'),   KeyText::Extended(80),
        KeyText::Char('-'), KeyText::Char('c'),    KeyText::Char('s'),   KeyText::Char('v'),
        KeyText::Char('5'), KeyText::Char('x'),    KeyText::Extended(59)};
    if (program.frame % 7 == 0) {
      pc_.Keys().Push(kKeys[static_cast<size_t>(program.frame / 7) % std::size(kKeys)]);
    }
    return program.frame >= frames_ ? LoopControl::Stop : LoopControl::Continue;
  }
  std::optional<testing::AllocationCounter> counter;  // counts from the prompt on

 private:
  EmulatedPc& pc_;
  int64_t frames_;
};

TEST(Allocation, NothingIsAllocatedAfterStartUp) {
  VirtualClockHost host;
  auto pc = std::make_unique<EmulatedPc>(host, PcSettings{70.0, false});
  auto program = std::make_unique<DemoState>();
  KeyTypingObserver observer(*pc, 10000);
  ASSERT_EQ(RunDemo(*program, *pc, observer), DemoEnd::Stopped);
  EXPECT_EQ(program->frame, 10000);
  EXPECT_GT(pc->Counters().pixelsWritten, 0u);
  ASSERT_TRUE(observer.counter.has_value());
  EXPECT_EQ(observer.counter->Count(), 0);
}

TEST(Allocation, TheCounterSeesAnAllocation) {
  // Guards the test above against a counter that never counts.
  testing::AllocationCounter counter;
  auto probe = std::make_unique<int>(5);
  EXPECT_EQ(*probe, 5);
  EXPECT_EQ(counter.Count(), 1);
}

}  // namespace
}  // namespace orbilux
