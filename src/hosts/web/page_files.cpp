/*
 * Passes a run's pictures to the capture link and keeps the page's hints in step with the run.
 * Open sets the clock and may ask for a recording, Frame clears the title hint and watches for
 * dropped keys, and EndCaptures switches Present over to copies.
 */
#include "hosts/web/page_files.h"

#include "hosts/web/page_bridge.h"

namespace orbilux {

Status PageFiles::Open(bool virtualClock) {
  captures_.UseClock(virtualClock);
  if (recordRun_) captures_.StartRecordingAtNextPicture();
  ShowTitleHint(titleHint_);
  return {};
}

bool PageFiles::Frame(const DemoState&) {
  if (titleHint_) {
    titleHint_ = false;
    ShowTitleHint(false);
  }
  // Without a WatchKeys call there is no session and so no notice.
  if (!toldLeftOut_ && session_ != nullptr && session_->KeysLeftOut()) {
    toldLeftOut_ = true;
    CaptureLink::Notice("This flight's keys are no longer kept: a link holds at most " +
                        std::to_string(kKeptKeys) +
                        " of them, so \"Share this flight\" gives the flight up to here.");
  }
  return true;
}

void PageFiles::Present(const Picture& picture, int64_t nanos) {
  const ScreenMemory& screen = picture.Screen();
  if (ended_) {
    captures_.PresentCopy(screen, nanos);
  } else {
    captures_.Present(screen, nanos);
  }
}

void PageCaptureKeys::Command(HostCommand command, const Picture&, int64_t) {
  CaptureLink::AskFor(command);
}

Status PageFiles::EndCaptures(const Picture& picture, int64_t) {
  ended_ = true;
  captures_.KeepShown(picture.Screen());
  return {};
}

Status PageFiles::Complete(const RunOutcome& run) {
  // Ends at the run's own clock time, so the last picture is held until then.
  if (recordRun_) captures_.StopRecording(run.nanos);
  return {};
}

}  // namespace orbilux
