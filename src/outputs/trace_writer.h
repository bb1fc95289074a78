// The per-frame trace: one JSON object per line for every frame that reached
// its end, keys in a fixed order:
//   frame activePage visiblePage pitch yaw pitchRate yawRate speed
//   craft [x,y,z]  view [x,y,z]  drift [x,y,z]  autoCenter  statusText
//   screen [[x,y] for each used point, in UsedPoints order]  lineCount
// lineCount is that of the active page's erase list.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>

#include "common/error.h"
#include "keys/output_file.h"
#include "outputs/output.h"
#include "state/demo_state.h"

namespace orbilux {

// Enough for 101 points at the widest 32-bit values and a fully escaped
// status text.
inline constexpr size_t kTraceRecordCapacity = 8192;

// Formats the record of `program` (with the closing newline) into `out`.
// Returns its length.
size_t FormatTraceRecord(const DemoState& program, std::span<char, kTraceRecordCapacity> out);

class TraceWriter {
 public:
  // Opens the output (see OutputFile; "-" is standard output). A Failure
  // says why it cannot.
  Status Open(const std::string& path);
  // Writes the record of one frame; nothing is allocated. False once a write
  // has failed: the run should stop.
  [[nodiscard]] bool Write(const DemoState& program);
  // Completes the file. A Failure says why it is incomplete.
  Status Finish() { return output_.Finish(); }
  // Puts the completed file in place of the one named.
  Status Commit() { return output_.Commit(); }
  bool IsOpen() const { return output_.IsOpen(); }
  bool Failed() const { return output_.Failed(); }
  bool ToStandardOutput() const { return output_.ToStandardOutput(); }

 private:
  OutputFile output_;
  std::array<char, kTraceRecordCapacity> record_{};
};

// The trace as a run's output (--trace): a record at the end of each frame.
std::unique_ptr<Output> TraceOutput(std::string path);

}  // namespace orbilux
