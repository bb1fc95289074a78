/*
 * Checks the JSON line that describes one program state, and the writer that puts such lines in a
 * file. SmallProgram supplies a state whose values differ enough to expose swapped fields, and
 * Record turns a state into text through FormatTraceRecord. The formatter is tested on its own
 * first; the file test then compares the file's content with what Record gives for the same
 * states.
 */
#include "outputs/trace_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace orbilux {
namespace {

// The text is cut by the returned length, not at a terminator, so a stray zero byte would show up
// in the comparison.
std::string Record(const DemoState& program) {
  std::array<char, kTraceRecordCapacity> out{};
  const size_t length = FormatTraceRecord(program, out);
  return std::string(out.data(), length);
}

std::unique_ptr<DemoState> SmallProgram() {
  auto program = std::make_unique<DemoState>();
  program->frame = 7;
  program->pages.activePage = 1;
  program->pages.visiblePage = 0;
  // The two pages have different line counts and the active page is not the visible one, so taking
  // the count from the wrong page is noticed.
  program->pages.lists[0].lineCount = 3;
  program->pages.lists[1].lineCount = 45;
  FlightState& flight = program->flight;
  flight.pitch = 3;
  flight.yaw = -4;
  flight.pitchRate = 1;
  flight.yawRate = -2;
  flight.speed = 10;
  flight.craftX = 11;
  flight.craftY = -12;
  flight.craftZ = -260;
  program->view.viewX = 1;
  program->view.viewY = 2;
  program->view.viewZ = -32000;
  program->view.driftX = -2;
  program->view.driftY = 0;
  program->view.driftZ = 4;
  program->view.autoCenter = -1;
  program->readout.StatusText.Append("q");
  // Two points are used, 2 and then 0, so the record must list (143, 194) before (-1, 70000). Slot
  // 1 is not used and must not appear.
  program->points.usedPointCount = 2;
  program->points.UsedPoints[0] = 2;
  program->points.UsedPoints[1] = 0;
  program->screen.ScreenX[0] = -1;
  program->screen.ScreenY[0] = 70000;
  program->screen.ScreenX[2] = 143;
  program->screen.ScreenY[2] = 194;
  return program;
}

TEST(TraceRecord, FieldsInOrderWithScreenPointsInUsedPointsOrder) {
  EXPECT_EQ(Record(*SmallProgram()),
            "{\"frame\":7,\"activePage\":1,\"visiblePage\":0,\"pitch\":3,\"yaw\":-4,"
            "\"pitchRate\":1,\"yawRate\":-2,\"speed\":10,\"craft\":[11,-12,-260],"
            "\"view\":[1,2,-32000],\"drift\":[-2,0,4],\"autoCenter\":-1,\"statusText\":\"q\","
            "\"screen\":[[143,194],[-1,70000]],\"lineCount\":45}\n");
}

TEST(TraceRecord, LineCountIsTheActivePages) {
  auto program = SmallProgram();
  program->pages.activePage = 0;
  // The closing brace and newline are part of the search, so 3 must be the whole number and the
  // last field.
  EXPECT_NE(Record(*program).find(",\"lineCount\":3}\n"), std::string::npos);
}

TEST(TraceRecord, StatusTextIsEscaped) {
  struct Case {
    std::string_view text;
    const char* json;
  };
  const Case cases[] = {
      {"", "\"statusText\":\"\""},
      {" 70.00", "\"statusText\":\" 70.00\""},
      {"\"", "\"statusText\":\"\\\"\""},
      {"\\", "\"statusText\":\"\\\\\""},
      {std::string_view("\0", 1), "\"statusText\":\"\\u0000\""},
      {"\r", "\"statusText\":\"\\u000d\""},
      {"\x1b", "\"statusText\":\"\\u001b\""},
      {"\x7f", "\"statusText\":\"\\u007f\""},
      {"\xe9", "\"statusText\":\"\\u00e9\""},
  };
  for (const Case& c : cases) {
    auto program = SmallProgram();
    // SmallProgram has already put a "q" there, and Append would add to it.
    program->readout.StatusText.Clear();
    program->readout.StatusText.Append(c.text);
    // Including the start of the next field makes sure that nothing follows the escaped text.
    EXPECT_NE(Record(*program).find(std::string(c.json) + ",\"screen\""), std::string::npos)
        << c.json;
  }
}

TEST(TraceRecord, WidestRecordFits) {
  auto program = std::make_unique<DemoState>();
  program->frame = INT64_MIN;
  program->points.usedPointCount = kSlots;
  program->screen.ScreenX.fill(INT32_MIN);
  program->screen.ScreenY.fill(INT32_MIN);
  for (int i = 0; i < 16; ++i) program->readout.StatusText.Append("\x01");
  const std::string record = Record(*program);
  EXPECT_TRUE(record.ends_with("[-2147483648,-2147483648]],\"lineCount\":0}\n")) << record;
  EXPECT_LT(record.size(), kTraceRecordCapacity);
}

TEST(TraceWriter, WritesOneLinePerRecord) {
  const std::string path = ::testing::TempDir() + "trace_writer_test.jsonl";
  auto program = SmallProgram();
  TraceWriter writer;
  ASSERT_TRUE(writer.Open(path));
  EXPECT_TRUE(writer.Write(*program));
  program->frame = 8;
  EXPECT_TRUE(writer.Write(*program));
  // The file is read only after Finish and Commit have both succeeded.
  ASSERT_TRUE(writer.Finish());
  ASSERT_TRUE(writer.Commit());
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // The frame is set back to rebuild the first line, as the same state was changed between the two
  // writes.
  program->frame = 7;
  const std::string first = Record(*program);
  program->frame = 8;
  EXPECT_EQ(text.str(), first + Record(*program));
  std::remove(path.c_str());
}

TEST(TraceWriter, UnwritablePathIsNamedWithTheReason) {
  TraceWriter writer;
  const Status opened = writer.Open("/nonexistent-dir/t.jsonl");
  // Stops here if the file did open, as there would be no error to look at.
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind, ErrorKind::Failure);
  EXPECT_EQ(opened.error().message,
            "cannot write the trace /nonexistent-dir/t.jsonl: No such file or directory");
}

}  // namespace
}  // namespace orbilux
