/*
 * Turns the demo's state at the end of a frame into one line of JSON and writes it out.
 * FormatTraceRecord builds the line in a caller's fixed buffer through Appender, which tracks how
 * much of it is used. TraceWriter keeps that buffer as a member and hands the finished bytes to
 * its OutputFile in one call. TraceFile fits the writer to a run's Output interface: open, a
 * record per frame, complete, then commit.
 */
#include "outputs/trace_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace orbilux {

namespace {

// Appends printf-style text to a fixed buffer; what does not fit is cut off
// (the capacity is sized so that nothing ever is).
class Appender {
 public:
  explicit Appender(std::span<char> out) : out_(out) {}

  [[gnu::format(printf, 2, 3)]] void Format(const char* format, ...) {
    // One byte stays reserved for the terminating null that vsnprintf writes, so a buffer with
    // just that byte left takes nothing more.
    if (used_ + 1 >= out_.size()) return;
    va_list args;
    va_start(args, format);
    const int wrote = std::vsnprintf(out_.data() + used_, out_.size() - used_, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would have had, which can exceed what fitted.
    // With used_ at 8182 of 8192 bytes and 25 wanted, the clamp stops used_ at 8191, on the null.
    if (wrote > 0) used_ = std::min(used_ + static_cast<size_t>(wrote), out_.size() - 1);
  }
  void Char(char c) {
    if (used_ + 1 < out_.size()) out_[used_++] = c;
  }
  void Triple(const char* key, int16_t x, int16_t y, int16_t z) {
    Format(",\"%s\":[%d,%d,%d]", key, x, y, z);
  }
  // A JSON string; control characters and bytes outside ASCII as \u00XX.
  void String(std::string_view text) {
    Char('"');
    for (char c : text) {
      // Unsigned, so that bytes from 0x80 up compare as 128 to 255 and not as negative numbers.
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        Char('\\');
        Char(c);
      } else if (byte < 0x20 || byte >= 0x7F) {
        Format("\\u%04x", static_cast<unsigned>(byte));
      } else {
        Char(c);
      }
    }
    Char('"');
  }
  size_t Used() const { return used_; }

 private:
  std::span<char> out_;
  size_t used_ = 0;
};

}  // namespace

size_t FormatTraceRecord(const DemoState& program, std::span<char, kTraceRecordCapacity> out) {
  const FlightState& flight = program.flight;
  const ViewState& view = program.view;
  Appender json(out);
  json.Format("{\"frame\":%lld,\"activePage\":%d,\"visiblePage\":%d",
              static_cast<long long>(program.frame), program.pages.activePage,
              program.pages.visiblePage);
  json.Format(",\"pitch\":%d,\"yaw\":%d,\"pitchRate\":%d,\"yawRate\":%d,\"speed\":%d", flight.pitch,
              flight.yaw, flight.pitchRate, flight.yawRate, flight.speed);
  json.Triple("craft", flight.craftX, flight.craftY, flight.craftZ);
  json.Triple("view", view.viewX, view.viewY, view.viewZ);
  json.Triple("drift", view.driftX, view.driftY, view.driftZ);
  json.Format(",\"autoCenter\":%d,\"statusText\":", view.autoCenter);
  json.String(program.readout.StatusText.View());
  json.Format(",\"screen\":[");
  // The count and each index are clamped to the slots, so a value out of range in the state still
  // picks an existing one.
  const int used = std::clamp<int>(program.points.usedPointCount, 0, kSlots);
  for (int i = 0; i < used; ++i) {
    const int p = std::clamp<int>(program.points.UsedPoints[static_cast<size_t>(i)], 0, kSlots - 1);
    json.Format("%s[%ld,%ld]", i == 0 ? "" : ",",
                static_cast<long>(program.screen.ScreenX[static_cast<size_t>(p)]),
                static_cast<long>(program.screen.ScreenY[static_cast<size_t>(p)]));
  }
  // The low bit alone picks the list: an activePage of 3 would read list 1.
  const EraseList& erase = program.pages.lists[static_cast<size_t>(program.pages.activePage & 1)];
  json.Format("],\"lineCount\":%d}\n", erase.lineCount);
  return json.Used();
}

Status TraceWriter::Open(const std::string& path) { return output_.Open(path, "the trace"); }

bool TraceWriter::Write(const DemoState& program) {
  // The member buffer is reused for each frame. The length leaves out the terminating null, so the
  // null stays out of the file.
  const size_t length = FormatTraceRecord(program, record_);
  return output_.Write(record_.data(), length);
}

namespace {

class TraceFile final : public Output {
 public:
  using Output::Output;
  Status Open(const OutputSetup&) override { return writer_.Open(Path()); }
  bool Frame(const DemoState& program) override { return writer_.Write(program); }
  bool Failed() const override { return writer_.Failed(); }
  Status Complete(const RunOutcome&) override { return writer_.Finish(); }
  Status Commit() override { return writer_.Commit(); }

 private:
  TraceWriter writer_;
};

}  // namespace

std::unique_ptr<Output> TraceOutput(std::string path) {
  return std::make_unique<TraceFile>(std::move(path));
}

}  // namespace orbilux
