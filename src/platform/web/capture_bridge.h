// The page's side of the captures: its buttons ("Save picture", "Record" /
// "Stop") reach the captures through the exports below, and the captures'
// files reach the page's script (page.js), which offers them as downloads.
#pragma once

#include "platform/web/page_captures.h"

namespace orbilux {

class PageDownloads final : public CaptureOutput {
 public:
  void SavePicture(std::span<const uint8_t> png) override;
  void RecordingStarted() override;
  void RecordingPart(std::span<const uint8_t> bytes) override;
  void RecordingEnded(const std::string& why) override;
  void Notice(const std::string& text) override;
};

// The captures the buttons work on from now on (null: none).
void ServeCaptureButtons(PageCaptures* captures);

}  // namespace orbilux
