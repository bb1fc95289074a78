// Nothing is allocated once start-up is over: 10,000 frames with keys.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "allocation_counter.h"
#include "keys/key_recorder.h"
#include "outputs/flight_link.h"
#include "session/session.h"
#include "session/virtual_clock_host.h"
#include "session_files/disk_files.h"

namespace orbilux {
namespace {

// Counts the allocations made after the prompt was answered.
class CountingHost final : public VirtualClockHost, public HostObserver {
 public:
  HostObserver* Observer() override { return this; }
  Status WriteFarewell(const Picture& farewell, std::FILE* stream) override {
    return WriteFarewellText(farewell, stream);
  }
  void FrameEnded(const FrameNews& news) override {
    if (news.frame == 0) counter.emplace();
  }
  std::optional<testing::AllocationCounter> counter;  // counts from the prompt on
};

// A command key now and then, every command included.
std::string TypingScript(int64_t frames) {
  static constexpr KeyText kKeys[] = {
      KeyText::Char('f'), KeyText::Extended(72), KeyText::Char('A'),   KeyText::Extended(77),
      KeyText::Char('+'), KeyText::Char('6'),    KeyText::Char('2'),   KeyText::Extended(75),
      KeyText::Char('b'), KeyText::Char('8'),    KeyText::Char('4'),   KeyText::Extended(80),
      KeyText::Char('-'), KeyText::Char('c'),    KeyText::Char('s'),   KeyText::Char('v'),
      KeyText::Char('5'), KeyText::Char('x'),    KeyText::Extended(59)};
  std::string script;
  for (int64_t frame = 7; frame < frames; frame += 7) {
    script += std::to_string(frame + 1) + " " +
              KeyScriptWord(kKeys[static_cast<size_t>(frame / 7) % std::size(kKeys)]) + "\n";
  }
  return script;
}

// A whole headless run with keys: the session, its replay and the PC.
TEST(Allocation, NothingIsAllocatedAfterStartUp) {
  Options options;
  options.frames = 10000;
  Session session(options, std::make_unique<DiskFiles>(options), LoadKeySource);
  session.UseKeyText(TypingScript(10000), "typing");
  ASSERT_TRUE(session.Open(HostClock::Virtual));
  CountingHost host;
  ASSERT_EQ(session.Run(host, PcSettings{70.0, false}), DemoEnd::Stopped);
  ASSERT_TRUE(host.counter.has_value());
  EXPECT_EQ(host.counter->Count(), 0);
  EXPECT_EQ(session.Frames(), 10000);
  EXPECT_GT(session.Counters().pixelsWritten, 0u);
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
