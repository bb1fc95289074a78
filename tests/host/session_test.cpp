#include "session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "outputs/flight_link.h"
#include "session_files/disk_files.h"

namespace orbilux {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kSecond = 1'000'000'000;

// A file that cannot be opened reads as an empty string, so a test that compares two files must
// also check that one of them has content.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using testing::FakeHost;

// A live host: the user's keys arrive at chosen times, and the user ends the
// program at `stopAt`; a run that never quits still ends.
FakeHost UserHost() {
  // The clock starts at 5 s rather than zero, so arrival times and stop times in the tests are
  // absolute and have to include that start.
  FakeHost host;
  host.now = 5 * kSecond;
  host.stopAt = 1'000 * kSecond;
  return host;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the first 12 characters of the test's name go into the directory name, as in
    // live_ScriptAndUse. A new test must differ from the others within those 12, or the two would
    // clear each other's files when run at the same time.
    dir_ = fs::path(::testing::TempDir()) /
           (std::string("live_") +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
                .substr(0, 12));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }

  // Runs a live session; returns how it ended.
  static Result<RunEnd> Run(FakeHost& host, const Options& options, int* runs = nullptr) {
    Session session(options, std::make_unique<DiskFiles>(options), LoadKeySource);
    if (Status opened = session.Open(HostClock::Live); !opened)
      return tl::unexpected(opened.error());
    const DemoEnd end = session.Run(host, PcSettings{70.0, false});
    if (runs != nullptr) *runs = session.Runs();
    return session.Finish(host, end);
  }

  fs::path dir_;
};

TEST_F(SessionTest, ScriptAndUserKeysTogetherRecordAScriptThatFliesTheSameFlight) {
  const fs::path script = Write("flight.keys", "0 x\n2 f\n2 f\n10 right\n30 up\n60 a\n400 q\n");
  FakeHost host = UserHost();
  // The user's keys arrive between frames and in the middle of the flight.
  for (int i = 0; i < 12; ++i) {
    const char keys[] = "lrudfb+-8246";
    // The thirds of a second spread the keys over the flight, and the extra 1,234,567 ns per key
    // shifts each one to a different point within a frame. The first comes 1/3 s after the title's
    // hold time, the last 4 s and about 13.6 ms after it.
    const int64_t at = 5 * kSecond + kReplayTitleNanos + (i + 1) * kSecond / 3 + i * 1'234'567;
    // The letters l, r, u and d stand for the extended cursor keys; the other characters are typed
    // as they are.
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
  EXPECT_TRUE(Run(host, live));
  // The title is held before the script answers it.
  ASSERT_EQ(host.answeredAt.size(), 1u);
  EXPECT_GE(host.answeredAt[0] - host.ShownSince(host.answeredAt[0]), kReplayTitleNanos);

  const std::string recorded = ReadFile(dir_ / "recorded.keys");
  EXPECT_EQ(recorded.rfind("# orbilux ", 0), 0u) << recorded;
  // Replayed alone, with no user, the recorded keys fly the same flight.
  FakeHost nobody = UserHost();
  Options replay;
  replay.keysFile = live.recordKeysFile;
  replay.traceFile = (dir_ / "replay.jsonl").string();
  EXPECT_TRUE(Run(nobody, replay));
  const std::string liveTrace = ReadFile(dir_ / "live.jsonl");
  // Two missing or cut-off traces would also compare equal, so the live one must first show nearly
  // all of the script's 400 frames.
  EXPECT_GT(std::count(liveTrace.begin(), liveTrace.end(), '\n'), 390);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both traces in full.
  EXPECT_TRUE(liveTrace == ReadFile(dir_ / "replay.jsonl"));
}

TEST_F(SessionTest, ALoopStartsAgainFromTheTitleUntilTheUserEndsIt) {
  const fs::path script = Write("short.keys", "0 x\n3 f\n20 q\n");
  FakeHost host = UserHost();
  // Three titles take 9 of these 10 seconds, which leaves one second for the frames of three runs.
  host.stopAt = 5 * kSecond + 10 * kSecond;  // each run: 3 s of title, then 20 frames
  Options options;
  options.keysFile = script.string();
  options.loop = true;
  int runs = 0;
  EXPECT_TRUE(Run(host, options, &runs));
  EXPECT_GE(runs, 3);
  EXPECT_EQ(host.answeredAt.size(), static_cast<size_t>(runs));
  for (const int64_t answered : host.answeredAt) {
    // A run the user ends at its title is not held.
    if (answered < host.stopAt) {
      EXPECT_GE(answered - host.ShownSince(answered), kReplayTitleNanos);
    }
  }
}

TEST_F(SessionTest, AUserKeyAnswersTheReplaysTitleSooner) {
  const fs::path script = Write("s.keys", "0 x\n5 q\n");
  FakeHost host = UserHost();
  // Half a second after the start is well inside the title's hold, so an answer within one second
  // can only be due to this key.
  host.arrivals.push_back({5 * kSecond + kSecond / 2, KeyText::Char('z')});
  Options options;
  options.keysFile = script.string();
  EXPECT_TRUE(Run(host, options));
  ASSERT_EQ(host.answeredAt.size(), 1u);
  EXPECT_LT(host.answeredAt[0] - host.ShownSince(host.answeredAt[0]), kSecond);
}

// A host that cannot block runs the session a turn at a time, as the page
// does at each of its display's frames: a turn before the retrace is due
// runs nothing, one at its time runs one frame and shows its picture, and
// the flight is the one Run flies on the same clock, the replay's held
// title and all.
TEST_F(SessionTest, TurnsFlyTheFlightRunFliesAFrameATurn) {
  const fs::path script = Write("turns.keys", "0 x\n2 f\n10 right\n30 up\n90 q\n");
  Options run;
  run.keysFile = script.string();
  run.traceFile = (dir_ / "run.jsonl").string();
  FakeHost runHost = UserHost();
  EXPECT_TRUE(Run(runHost, run));

  Options turns = run;
  turns.traceFile = (dir_ / "turns.jsonl").string();
  FakeHost host = UserHost();
  Session session(turns, std::make_unique<DiskFiles>(turns), LoadKeySource);
  ASSERT_TRUE(session.Open(HostClock::Live));
  session.Start(host, PcSettings{70.0, false});
  int frameTurns = 0;
  for (std::optional<int64_t> wanted = host.now; wanted;) {
    host.now = std::max(host.now, *wanted);
    if (session.WaitsForRetrace()) {
      // Not due yet: nothing runs, and the same time is asked for again.
      const int presents = host.presents;
      EXPECT_EQ(session.Turn(host.now - 1), wanted);
      EXPECT_EQ(host.presents, presents);
      wanted = session.Turn(host.now);
      // The first frame's retrace shows the graphics mode the frame before
      // switched to, then its page flip the first drawn page.
      if (wanted) {
        EXPECT_EQ(host.presents, presents + (frameTurns == 0 ? 2 : 1)) << frameTurns;
      }
      ++frameTurns;
    } else {
      wanted = session.Turn(host.now);
    }
    ASSERT_LT(frameTurns, 10'000);
  }
  EXPECT_EQ(session.End(), DemoEnd::Quit);
  EXPECT_TRUE(session.Finish(host, session.End()));
  ASSERT_EQ(host.answeredAt.size(), 1u);
  EXPECT_EQ(host.answeredAt, runHost.answeredAt);
  EXPECT_EQ(session.Frames(), 89);
  const std::string runTrace = ReadFile(dir_ / "run.jsonl");
  EXPECT_FALSE(runTrace.empty());
  EXPECT_TRUE(runTrace == ReadFile(dir_ / "turns.jsonl"));
}

TEST_F(SessionTest, BadScriptsAndUnwritableFilesAreRefusedAtOpen) {
  const fs::path bad = Write("bad.keys", "0 x\nten f\n");
  struct Case {
    Options options;
    ErrorKind kind;
    std::string why;
  };
  Options badScript, missing, unwritable;
  badScript.keysFile = bad.string();
  missing.keysFile = (dir_ / "none.keys").string();
  unwritable.traceFile = "/nonexistent-dir/t.jsonl";
  const Case cases[] = {
      {badScript, ErrorKind::Usage, bad.string() + ":2: "},
      {missing, ErrorKind::Usage, "cannot read the key script " + missing.keysFile},
      {unwritable, ErrorKind::Failure, "cannot write the trace /nonexistent-dir/t.jsonl"},
  };
  for (const Case& c : cases) {
    Session session(c.options, std::make_unique<DiskFiles>(c.options), LoadKeySource);
    const Status opened = session.Open(HostClock::Live);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message.substr(0, c.why.size()), c.why);
    EXPECT_EQ(opened.error().kind, c.kind) << opened.error().message;
  }
}

}  // namespace
}  // namespace orbilux
