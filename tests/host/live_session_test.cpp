/*
 * Runs whole live sessions on a virtual clock and judges them by the files they write and the
 * times at which the title was answered. UserHost stands in for the machine: sleeping or waiting
 * moves its clock on and hands over the keys that have arrived by then. HostObserver reads the
 * same clock and ends a run once the host's stop time is reached. A session has to be opened, run
 * and finished in that order, which the fixture's Run does for the tests.
 */
#include "platform/host/live_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace orbilux {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kSecond = 1'000'000'000;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A live host on a virtual clock: the user's keys arrive at chosen times,
// and the user ends the program at `stopAt`.
class UserHost final : public PcHost {
 public:
  std::vector<std::pair<int64_t, KeyText>> arrivals;  // by time
  int64_t stopAt = 1'000 * kSecond;                   // a run that never quits still ends
  std::vector<int64_t> presentedAt;

  int64_t NowNanos() override { return now_; }
  void SleepUntil(int64_t deadline, KeyBuffer& keys) override {
    // The clock never goes back: a deadline already past leaves it alone but still delivers what
    // has arrived.
    now_ = std::max(now_, deadline);
    Deliver(keys);
  }
  void PollKeys(KeyBuffer& keys) override { Deliver(keys); }
  bool WaitForKey(KeyBuffer& keys) override {
    // Jumps straight to the next arrival, as nothing else can end the wait. With no arrivals left
    // it gives up, where a real wait would hang.
    while (keys.Empty() && !StopRequested()) {
      if (next_ >= arrivals.size()) return false;
      now_ = std::max(now_, arrivals[next_].first);
      Deliver(keys);
    }
    return !StopRequested();
  }
  void Present(const ScreenMemory&) override { presentedAt.push_back(now_); }
  // When the screen shown at `time` was presented.
  int64_t ShownSince(int64_t time) const {
    // Presentations are noted in time order, so the last match is the latest. With none by then
    // the answer is 0, the clock's zero and not the session's start.
    int64_t since = 0;
    for (int64_t at : presentedAt) {
      if (at <= time) since = at;
    }
    return since;
  }
  bool StopRequested() const override { return now_ >= stopAt; }

 private:
  void Deliver(KeyBuffer& keys) {
    // Stops at the first key still to come, so an earlier key listed behind a later one would be
    // held up. next_ remembers how far delivery has got, and no key is pushed twice.
    for (; next_ < arrivals.size() && arrivals[next_].first <= now_; ++next_) {
      keys.Push(arrivals[next_].second);
    }
  }
  int64_t now_ = 5 * kSecond;
  size_t next_ = 0;
};

// Notes when each run's prompt was answered and ends a run once told to.
class HostObserver final : public FrameObserver {
 public:
  // Keeps a reference, so the host must outlive the observer; the tests declare the host first.
  explicit HostObserver(PcHost& host) : host_(host) {}
  std::vector<int64_t> answeredAt;
  LoopControl PromptAnswered(const DemoState&) override {
    answeredAt.push_back(host_.NowNanos());
    return Answer();
  }
  LoopControl FrameEnded(const DemoState&) override { return Answer(); }

 private:
  // Asked at the prompt and after every frame, so a looping session can be stopped at its title as
  // well as in flight.
  LoopControl Answer() const {
    return host_.StopRequested() ? LoopControl::Quit : LoopControl::Continue;
  }
  PcHost& host_;
};

class LiveSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the first twelve characters of the test's name are used. They differ among these tests,
    // but a new test that begins like another would share its directory.
    dir_ = fs::path(::testing::TempDir()) /
           (std::string("live_") +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
                .substr(0, 12));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed before its path is returned.
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }

  // Runs a session; returns the session's complaints at the end.
  std::vector<std::string> Run(UserHost& host, const Options& options, HostObserver& observer,
                               int* runs = nullptr) {
    // The session is gone when this returns, so the tests read its output files only after it has
    // finished with them.
    LiveSession session(host, options, 70.0);
    int status = 0;
    EXPECT_EQ(session.Open(status), "");
    session.Run(PcSettings{70.0, false}, observer, [](EmulatedPc&) {});
    if (runs != nullptr) *runs = session.Runs();
    return session.Finish(session.Pc().Screen());
  }

  fs::path dir_;
};

TEST_F(LiveSessionTest, ScriptAndUserKeysTogetherRecordAScriptThatFliesTheSameFlight) {
  const fs::path script = Write("flight.keys", "0 x\n2 f\n2 f\n10 right\n30 up\n60 a\n400 q\n");
  UserHost host;
  // The user's keys arrive between frames and in the middle of the flight.
  for (int i = 0; i < 12; ++i) {
    const char keys[] = "lrudfb+-8246";
    // The first key comes a third of a second after the title's hold, so none of them answers the
    // title. The growing extra of 1,234,567 ns moves each key to a different point within its
    // frame.
    const int64_t at = 5 * kSecond + kReplayTitleNanos + (i + 1) * kSecond / 3 + i * 1'234'567;
    const char c = keys[i];
    KeyText key = c == 'l'   ? KeyText::Extended(75)
                  : c == 'r' ? KeyText::Extended(77)
                  : c == 'u' ? KeyText::Extended(72)
                  : c == 'd' ? KeyText::Extended(80)
                             : KeyText::Char(c);
    host.arrivals.push_back({at, key});
  }
  Options live;
  live.keysFile = script.string();
  live.recordKeysFile = (dir_ / "recorded.keys").string();
  live.traceFile = (dir_ / "live.jsonl").string();
  HostObserver observer(host);
  EXPECT_TRUE(Run(host, live, observer).empty());
  // The title is held before the script answers it.
  ASSERT_EQ(observer.answeredAt.size(), 1u);
  // The hold is measured from when the title was presented, not from the start of the session.
  EXPECT_GE(observer.answeredAt[0] - host.ShownSince(observer.answeredAt[0]), kReplayTitleNanos);

  const std::string recorded = ReadFile(dir_ / "recorded.keys");
  EXPECT_EQ(recorded.rfind("# orbilux ", 0), 0u) << recorded;
  // Replayed alone, with no user, the recorded keys fly the same flight.
  UserHost nobody;
  Options replay;
  replay.keysFile = live.recordKeysFile;
  replay.traceFile = (dir_ / "replay.jsonl").string();
  HostObserver quiet(nobody);
  EXPECT_TRUE(Run(nobody, replay, quiet).empty());
  const std::string liveTrace = ReadFile(dir_ / "live.jsonl");
  // The script quits at frame 400, so a full flight leaves a long trace. Without this check two
  // empty traces would count as the same flight.
  EXPECT_GT(std::count(liveTrace.begin(), liveTrace.end(), '\n'), 390);
  // Compared as a plain truth value, so a difference does not print both traces in full.
  EXPECT_TRUE(liveTrace == ReadFile(dir_ / "replay.jsonl"));
}

TEST_F(LiveSessionTest, ALoopStartsAgainFromTheTitleUntilTheUserEndsIt) {
  const fs::path script = Write("short.keys", "0 x\n3 f\n20 q\n");
  UserHost host;
  host.stopAt = 5 * kSecond + 10 * kSecond;  // each run: 3 s of title, then 20 frames
  Options options;
  options.keysFile = script.string();
  options.loop = true;
  HostObserver observer(host);
  int runs = 0;
  EXPECT_TRUE(Run(host, options, observer, &runs).empty());
  // Three titles take 9 of the 10 seconds, which leaves one second for three flights of 20 frames.
  EXPECT_GE(runs, 3);
  // Every run has its prompt answered once, the one cut short by the stop time included.
  EXPECT_EQ(observer.answeredAt.size(), static_cast<size_t>(runs));
  for (const int64_t answered : observer.answeredAt) {
    // A run the user ends at its title is not held.
    if (answered < host.stopAt) {
      EXPECT_GE(answered - host.ShownSince(answered), kReplayTitleNanos);
    }
  }
}

TEST_F(LiveSessionTest, AUserKeyAnswersTheReplaysTitleSooner) {
  const fs::path script = Write("s.keys", "0 x\n5 q\n");
  UserHost host;
  // Half a second after the start, well inside the title's hold. The script's own answer would
  // have come only after the full hold, so a time below one second must be this key's doing.
  host.arrivals.push_back({5 * kSecond + kSecond / 2, KeyText::Char('z')});
  Options options;
  options.keysFile = script.string();
  HostObserver observer(host);
  EXPECT_TRUE(Run(host, options, observer).empty());
  ASSERT_EQ(observer.answeredAt.size(), 1u);
  EXPECT_LT(observer.answeredAt[0] - host.ShownSince(observer.answeredAt[0]), kSecond);
}

TEST_F(LiveSessionTest, BadScriptsAndUnwritableFilesAreRefusedAtOpen) {
  const fs::path bad = Write("bad.keys", "0 x\nten f\n");
  struct Case {
    Options options;
    int status;
    std::string why;
  };
  Options badScript, missing, stdinScript, unwritable;
  badScript.keysFile = bad.string();
  missing.keysFile = (dir_ / "none.keys").string();
  stdinScript.keysFile = "-";
  unwritable.traceFile = "/nonexistent-dir/t.jsonl";
  const Case cases[] = {
      {badScript, 2, "orbilux: " + bad.string() + ":2: "},
      {missing, 2, "orbilux: cannot read the key script " + missing.keysFile},
      {stdinScript, 2, "orbilux: --keys - (standard input) is for headless runs"},
      {unwritable, 1, "orbilux: cannot write the trace /nonexistent-dir/t.jsonl"},
  };
  for (const Case& c : cases) {
    UserHost host;
    LiveSession session(host, c.options, 70.0);
    int status = 0;
    const std::string why = session.Open(status);
    // Only the beginning is compared, as the message may go on with details. A shorter message
    // fails, since substr then returns all of it.
    EXPECT_EQ(why.substr(0, c.why.size()), c.why);
    EXPECT_EQ(status, c.status) << why;
  }
}

}  // namespace
}  // namespace orbilux
