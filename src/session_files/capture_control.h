// The capture keys of a live host: a screenshot, a recording started and
// stopped, each into a new file of the capture folder, and what the host
// shows about them (a line on stderr, a title for two seconds, a marker
// while a recording runs).
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include "outputs/capture_worker.h"
#include "outputs/output_rows.h"
#include "outputs/recording.h"
#include "pc/screen.h"
#include "session/capture_keys.h"

namespace orbilux {

inline constexpr int64_t kNoticeNanos = 2'000'000'000;

class CaptureControl final : public CaptureKeys {
 public:
  // `folder`: where captures go; empty: none can be taken (the reason is
  // told when one is asked for). `wallClock` gives the time files are named
  // for.
  // A recording the keys start is made as `recording` says.
  CaptureControl(
      CaptureWorker& worker, std::string folder, std::FILE* messages, RecordingShape recording = {},
      std::function<std::time_t()> wallClock = [] { return std::time(nullptr); });

  // CaptureKeys: the keys' commands, the notice, the end of the run.
  void Command(HostCommand command, const Picture& picture, int64_t now) override;
  bool NoticeChanged(int64_t now, std::string& notice) override;
  void End(const Picture& picture, int64_t now) override;

  void Screenshot(const ScreenMemory& screen);
  void ToggleRecording(const ScreenMemory& screen, int64_t now);
  // Stops a recording the keys started (at the end of the run).
  void StopRecording(const ScreenMemory& screen, int64_t now);
  bool Recording() const { return keyRecording_; }

  // Takes the worker's notices: each is written as a line to `messages` and
  // shown until two seconds after `now`. Returns true when the title should
  // change. Allocates nothing when nothing happened.
  bool Poll(int64_t now);
  // `base` with the marker of a running recording and the notice of the
  // last two seconds.
  std::string Title(const char* base, int64_t now) const;

 private:
  // A new file of the folder for what `key` saves.
  std::string Claim(std::string_view ending);
  void Show(const std::string& text, int64_t now);

  CaptureWorker& worker_;
  std::string folder_;
  std::FILE* messages_;
  RecordingShape recording_;
  std::function<std::time_t()> wallClock_;
  bool keyRecording_ = false;
  std::string notice_;
  int64_t noticeUntil_ = 0;   // 0: from the next poll on
  uint32_t noticeCount_ = 0;  // notices shown and cleared so far
  uint32_t polledCount_ = 0;
  bool polledRecording_ = false;
};

}  // namespace orbilux
