// The recording: an animated, looping GIF of what is shown at every retrace,
// timed by the virtual clock in hundredths of a second.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/pc/screen.h"
#include "platform/replay/output_file.h"

struct GifFileType;

namespace orbilux {

// Browsers show a frame of less than 2 hundredths slower than asked, so no
// frame is shorter. An image is held from the hundredth it was presented at;
// a later image presented 2 or more hundredths on emits the held one with the
// time between them, a sooner one replaces it and keeps its start. The delays
// therefore add up to the time from the first image to the end.
class GifTimeline {
 public:
  static constexpr int64_t kMinDelay = 2;

  // An image presented at `hundredth`. Returns the delay with which the held
  // image is to be emitted now, or 0 if the new one replaces it unemitted.
  int64_t Present(int64_t hundredth);
  // The delay of the image held at the end.
  int64_t Finish(int64_t hundredth) const;
  bool Holding() const { return holding_; }

 private:
  bool holding_ = false;
  int64_t start_ = 0;
};

// The clock's hundredth of a second, rounded.
int64_t HundredthOf(int64_t nanos);

class GifRecorder {
 public:
  GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;
  ~GifRecorder();

  // Opens the output (see OutputFile) and writes the header. Returns an
  // empty text or why it cannot.
  [[nodiscard]] std::string Open(const std::string& path);
  // What the screen shows at clock time `nanos`. Allocates nothing.
  void Present(const ScreenMemory& screen, int64_t nanos);
  bool ToStandardOutput() const { return output_.ToStandardOutput(); }
  // True once a write has failed: the run should stop.
  bool Failed() const { return !failure_.empty(); }
  // Emits the held image, ends and closes the file. Returns an empty text or
  // why the file is incomplete.
  [[nodiscard]] std::string Finish(int64_t nanos);
  // Puts the finished file in place of the one named.
  [[nodiscard]] std::string Commit() { return failure_.empty() ? output_.Commit() : failure_; }

 private:
  void Emit(int64_t delay);
  void PutFrame(int left, int top, int width, int height, int delay);
  std::string WriteFailure(const char* what);

  std::string path_;
  OutputFile output_;
  GifFileType* gif_ = nullptr;
  std::string failure_;  // the first reason the file is incomplete
  GifTimeline timeline_;
  bool emittedAny_ = false;
  std::unique_ptr<Page> held_, canvas_, incoming_;  // canvas: what the GIF shows so far

  friend int GifRecorderOutput(GifFileType*, const uint8_t*, int);
};

}  // namespace orbilux
