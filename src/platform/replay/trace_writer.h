// The per-frame trace: one JSON object per line for every frame that reached
// its end, keys in a fixed order:
//   frame activePage visiblePage pitch yaw pitchRate yawRate speed
//   craft [x,y,z]  view [x,y,z]  drift [x,y,z]  autoCenter  statusText
//   screen [[x,y] for each used point, in UsedPoints order]  lineCount
// lineCount is that of the active page's erase list.
#pragma once

#include <array>
#include <cstdio>
#include <span>
#include <string>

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
  TraceWriter() = default;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter();

  // Opens (truncates) the file. Returns an empty text or why it cannot.
  [[nodiscard]] std::string Open(const std::string& path);
  // Writes the record of one frame; nothing is allocated.
  void Write(const DemoState& program);
  // Flushes and closes. Returns an empty text or why the file is incomplete.
  [[nodiscard]] std::string Close();

 private:
  std::string path_;
  FILE* file_ = nullptr;
  std::array<char, 1 << 16> fileBuffer_{};
  std::array<char, kTraceRecordCapacity> record_{};
};

}  // namespace orbilux
