// The page's session files: no files at all. The keys come as the link's
// text; the pictures shown go to the page's captures (those shown once the
// run has ended as copies, which outlive the run's PC); the test mode may
// record a whole run as --record does, handed to the page when the run ends.
// While a run goes on, the page is told once when its keys stop being kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/web/capture_link.h"
#include "outputs/flight_link.h"
#include "session/capture_keys.h"
#include "session/session.h"
#include "session/session_files.h"

namespace orbilux {

// The keys the page keeps for sharing: as many as fit the longest script a
// link holds (1 MiB), at the longest line a key makes ("9999999999
// backspace\n"), with room for the script's comments.
inline constexpr size_t kLongestKeyLine = 21;
inline constexpr size_t kScriptCommentRoom = 512;
inline constexpr size_t kKeptKeys = (kLongestLinkedScript - kScriptCommentRoom) / kLongestKeyLine;

class PageFiles final : public SessionFiles {
 public:
  // `recordRun`: the run is recorded from its first picture to its end.
  // `tapToStart`: the title screen waits for the user (no link answers it),
  // and the page says how to start until the first frame.
  PageFiles(CaptureLink& captures, bool recordRun, bool tapToStart)
      : captures_(captures), recordRun_(recordRun), titleHint_(tapToStart) {}

  // Says so on the page once `session` leaves out a key it reads.
  void WatchKeys(const Session& session) { session_ = &session; }

  Status Open(bool virtualClock) override;
  [[nodiscard]] bool Frame(const DemoState& program) override;
  void Present(const Picture& picture, int64_t nanos) override;
  Status EndCaptures(const Picture& picture, int64_t now) override;
  Status Complete(const RunOutcome& run) override;

 private:
  CaptureLink& captures_;
  bool recordRun_;
  const Session* session_ = nullptr;
  bool toldLeftOut_ = false;
  bool ended_ = false;  // the run's outputs are complete
  bool titleHint_;
};

// The page's capture keys ask the page for the capture (CaptureLink::AskFor).
class PageCaptureKeys final : public CaptureKeys {
 public:
  void Command(HostCommand command, const Picture& picture, int64_t now) override;
};

}  // namespace orbilux
