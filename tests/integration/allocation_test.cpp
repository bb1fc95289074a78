// Nothing is allocated once start-up is over: 10,000 frames with keys.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/pc/emulated_pc.h"
#include "scripted_host.h"
#include "shell/demo.h"

namespace {
std::atomic<uint64_t> allocations{0};
}  // namespace

// The replacements pair operator new with free(); GCC cannot see that they
// replace the library's pair and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace orbilux {
namespace {

// Types a command key now and then, every command included, and counts the
// allocations made after the prompt was answered.
class KeyTypingObserver : public FrameObserver {
 public:
  KeyTypingObserver(EmulatedPc& pc, int64_t frames) : pc_(pc), frames_(frames) {}
  LoopControl PromptAnswered(const Program&) override {
    startAllocations = allocations.load();
    return LoopControl::Continue;
  }
  LoopControl FrameEnded(const Program& program) override {
    static constexpr KeyText kKeys[] = {
        KeyText::Char('f'), KeyText::Extended(72), KeyText::Char('A'), KeyText::Extended(77),
        KeyText::Char('+'), KeyText::Char('6'),    KeyText::Char('2'), KeyText::Extended(75),
        KeyText::Char('b'), KeyText::Char('8'),    KeyText::Char('4'), KeyText::Extended(80),
        KeyText::Char('-'), KeyText::Char('c'),    KeyText::Char('s'), KeyText::Char('v'),
        KeyText::Char('5'), KeyText::Char('x'),    KeyText::Extended(59)};
    if (program.frame % 7 == 0) {
      pc_.Keys().Push(kKeys[static_cast<size_t>(program.frame / 7) % std::size(kKeys)]);
    }
    return program.frame >= frames_ ? LoopControl::Stop : LoopControl::Continue;
  }
  uint64_t startAllocations = 0;

 private:
  EmulatedPc& pc_;
  int64_t frames_;
};

TEST(Allocation, NothingIsAllocatedAfterStartUp) {
  testing::ScriptedHost host;
  auto pc = std::make_unique<EmulatedPc>(host, PcSettings{70.0, false});
  auto program = std::make_unique<Program>();
  KeyTypingObserver observer(*pc, 10000);
  ASSERT_EQ(RunDemo(*program, *pc, observer), DemoEnd::Stopped);
  EXPECT_EQ(program->frame, 10000);
  EXPECT_GT(pc->Counters().pixelsWritten, 0u);
  EXPECT_EQ(allocations.load() - observer.startAllocations, 0u);
}

TEST(Allocation, TheCounterSeesAnAllocation) {
  // Guards the test above against a counter that never counts.
  const uint64_t before = allocations.load();
  auto probe = std::make_unique<int>(5);
  EXPECT_EQ(*probe, 5);
  EXPECT_EQ(allocations.load() - before, 1u);
}

}  // namespace
}  // namespace orbilux

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
