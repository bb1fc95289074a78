/*
 * Turns capture commands into jobs for a CaptureWorker, and the worker's notices into message
 * lines and a title text. A screenshot or a new recording first claims a file, and the worker gets
 * a picture only if that succeeded. Refusals and the worker's notices both go through Show; Poll
 * then finds out whether the title differs from the last poll. A notice therefore appears and
 * expires only as the caller keeps polling.
 */
#include "session_files/capture_control.h"

#include <utility>

#include "os/os.h"
#include "outputs/capture_names.h"

namespace orbilux {

CaptureControl::CaptureControl(CaptureWorker& worker, std::string folder, std::FILE* messages,
                               RecordingShape recording, std::function<std::time_t()> wallClock)
    : worker_(worker),
      folder_(std::move(folder)),
      messages_(messages),
      recording_(recording),
      wallClock_(std::move(wallClock)) {}

void CaptureControl::Command(HostCommand command, const Picture& picture, int64_t now) {
  const ScreenMemory& screen = picture.Screen();
  switch (command) {
    case HostCommand::Screenshot: Screenshot(screen); break;
    case HostCommand::ToggleRecording: ToggleRecording(screen, now); break;
  }
}

bool CaptureControl::NoticeChanged(int64_t now, std::string& notice) {
  if (!Poll(now)) return false;
  notice = Title("", now);
  return true;
}

// The stop comes first so that Drain covers that recording too, and Poll comes last to pass on the
// notices the worker left.
void CaptureControl::End(const Picture& picture, int64_t now) {
  StopRecording(picture.Screen(), now);
  worker_.Drain();
  Poll(now);
}

// An empty result means that no file was claimed and the reason is already shown, so callers just
// return. Show gets time 0 because no clock time reaches this method.
std::string CaptureControl::Claim(std::string_view ending) {
  if (folder_.empty()) {
    std::string message = "cannot save: no pictures folder is known (";
    message.append(os::kUserFolderRemedy).append("use --screenshot-dir)");
    Show(message, 0);
    return {};
  }
  Result<std::string> path = ClaimCaptureFile(folder_, wallClock_(), ending);
  if (!path) {
    Show(path.error().message, 0);
    return {};
  }
  return std::move(*path);
}

void CaptureControl::Screenshot(const ScreenMemory& screen) {
  const std::string path = Claim(CaptureEnding(CaptureKey::Picture));
  if (!path.empty()) worker_.Screenshot(path, Picture(screen, false), true);
}

void CaptureControl::ToggleRecording(const ScreenMemory& screen, int64_t now) {
  // keyRecording_ tells the keys' own recording, which a second press stops, from one already
  // running in the worker, which makes the press a refusal.
  if (keyRecording_) {
    StopRecording(screen, now);
    return;
  }
  if (worker_.Recording()) {
    Show("a recording runs already (--record); it ends with the run", 0);
    return;
  }
  // Shift+F12 records in the format it was given (--capture-format).
  const std::string path = Claim(FormatWord(recording_.format));
  if (path.empty()) return;
  worker_.StartRecording(path, recording_, Picture(screen, false), now, true);
  keyRecording_ = true;
}

void CaptureControl::StopRecording(const ScreenMemory& screen, int64_t now) {
  if (!keyRecording_) return;
  worker_.StopRecording(Picture(screen, false), now);
  keyRecording_ = false;
}

void CaptureControl::Show(const std::string& text, int64_t now) {
  if (messages_ != nullptr) Warn(messages_, text);
  notice_ = text;
  noticeUntil_ = now > 0 ? now + kNoticeNanos : 0;
  ++noticeCount_;
}

// A notice shown with time 0 gets its two seconds here: first polled at 5 s, it lasts until 7 s,
// and a poll at 7 s clears it. Showing and clearing both raise the count, so the same text shown
// again still counts as a change.
bool CaptureControl::Poll(int64_t now) {
  for (CaptureNotice notice; worker_.TakeNotice(notice);) Show(notice.text, now);
  if (!notice_.empty() && noticeUntil_ == 0) noticeUntil_ = now + kNoticeNanos;
  if (!notice_.empty() && now >= noticeUntil_) {
    notice_.clear();
    ++noticeCount_;
  }
  const bool recording = worker_.Recording();
  if (recording == polledRecording_ && noticeCount_ == polledCount_) return false;
  polledRecording_ = recording;
  polledCount_ = noticeCount_;
  return true;
}

std::string CaptureControl::Title(const char* base, int64_t now) const {
  std::string title = base;
  if (worker_.Recording()) title += " [recording]";
  // A notice whose end is still 0 stays out of the title until Poll has given it one.
  if (!notice_.empty() && now < noticeUntil_) title += " - " + notice_;
  return title;
}

}  // namespace orbilux
