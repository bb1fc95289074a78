// The figures --stats prints: frames shown, skipped and the bytes they took,
// and how the screen was drawn.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc/emulated_pc.h"

namespace orbilux {

class TerminalStats {
 public:
  // The flight starts now (the prompt was answered).
  void Start();
  // A graphics frame was presented at a retrace.
  void Presented() { ++frames_; }
  // ... and skipped, the terminal had not taken the last one yet.
  void Dropped() { ++framesDropped_; }
  // ... and written, `bytes` long.
  void Written(size_t bytes);
  // The median bytes over the written frames, or over all frames counting
  // the unwritten ones as 0 bytes.
  size_t MedianBytes(bool allFrames) const;
  // Two lines on stderr: the figures, then `cells`, what the screen was drawn
  // with (CellChoiceText).
  void Print(const PcCounters& counters, std::string_view cells) const;

 private:
  static constexpr size_t kHistogramSize = 1 << 16;
  uint64_t frames_ = 0;
  uint64_t framesWritten_ = 0;
  uint64_t framesDropped_ = 0;
  uint64_t maxBytes_ = 0;
  std::array<uint32_t, kHistogramSize> histogram_{};  // written frames by bytes
  int64_t startNanos_ = 0, startCpu_ = 0;
};

}  // namespace orbilux
