// The emulated PC: one implementation of the services, shared by every host.
#pragma once

#include <cstdint>

#include "pc/key_buffer.h"
#include "pc/pc_host.h"
#include "pc/screen.h"
#include "state/pc_services.h"

namespace orbilux {

// Retraces per second where nothing else is asked for: a VGA card in its
// 640x350 mode.
inline constexpr double kDefaultRefreshHz = 70.0;

// A rate in millionths of a hertz, as the PC paces by it: every clock that
// must agree with the PC's retraces takes its rate from here.
uint64_t ToMicroHertz(double hz);

struct PcSettings {
  double refreshHz = kDefaultRefreshHz;  // vertical retraces per second
  bool uncapped = false;                 // InVerticalRetrace is always true at once
};

struct PcCounters {
  uint64_t retraces = 0;        // retraces the program has seen
  uint64_t missedRetraces = 0;  // retraces that fell due unseen and were skipped
  uint64_t pixelsWritten = 0;   // pixel stores by lines and graphics text
  uint64_t presents = 0;        // times the host was asked to show the screen
};

class EmulatedPc final : public PcServices {
 public:
  EmulatedPc(PcHost& host, PcSettings settings);

  void SelectScreen(ScreenMode mode, int16_t activePage, int16_t visiblePage) override;
  void SetTextColour(int16_t colour) override;
  void ClearScreen() override;
  void LocateCursor(int16_t row, int16_t column) override;
  void PrintText(std::string_view text, bool lineEnd) override;
  void SetLineFirstPoint(int32_t x, int32_t y) override;
  void SetLineSecondPoint(int32_t x, int32_t y) override;
  void DrawLine(int16_t colour, int16_t pattern, int16_t shape) override;
  char ReadKeyWait(int16_t count) override;
  KeyText ReadKeyNoWait() override;
  uint8_t ReadTickByte() override;
  bool InVerticalRetrace() override;
  void EndProgram() override;

  const ScreenMemory& Screen() const { return screen_; }
  KeyBuffer& Keys() { return keys_; }
  bool Ended() const { return ended_; }
  const PcCounters& Counters() const { return counters_; }
  // The frame whose key read a key entering the buffer now waits for: 0 until
  // the start prompt has taken its key, then n during frame n (the read at a
  // frame's end is the n-th read without wait). A key script that types each
  // key at this frame reproduces the run's keyboard exactly.
  int64_t KeyFrame() const { return promptAnswered_ ? keyReads_ + 1 : 0; }

  // For a host that cannot block and waits for the PC instead (DemoSteps).
  // ReadKeyWait's wait in two halves: KeyWaitStarts polls for keys and,
  // with none queued, shows the screen and returns true; the host then waits
  // until a key is queued (instead of PcHost::WaitForKey) and calls
  // KeyWaitEnded, after which ReadKeyWait takes the key without a wait.
  bool KeyWaitStarts();
  void KeyWaitEnded();
  // The host time at which InVerticalRetrace stops waiting: the next
  // retrace no call has seen yet falls due (INT64_MIN: uncapped).
  int64_t NextRetraceDue() const;

 private:
  // Nanoseconds from start to retrace k: floor(k x 10^9 / refreshHz), with
  // refreshHz taken to a millionth of a hertz so every call agrees.
  int64_t DueTime(uint64_t retrace) const;
  // The last retrace due at or before `elapsedNanos` after start.
  uint64_t LatestDueRetrace(int64_t elapsedNanos) const;
  int64_t ElapsedNanos();
  Page& ActivePage() { return screen_.pages[screen_.activePage & 1]; }
  PageText& ActivePageText() { return screen_.pageText[screen_.activePage & 1]; }
  // Writes one character at the cursor and moves it on; true if it wrapped.
  bool PutCharacter(uint8_t character);
  void DrawCharacterCell(uint8_t character);
  void NewLine();
  void Present();

  PcHost& host_;
  PcSettings settings_;
  ScreenMemory screen_;
  KeyBuffer keys_;
  PcCounters counters_;
  int64_t startNanos_ = 0;
  uint64_t microHertz_ = 0;   // refresh rate in millionths of a hertz
  uint64_t lastRetrace_ = 0;  // the last retrace a call has seen
  int32_t firstX_ = 0, firstY_ = 0, secondX_ = 0, secondY_ = 0;
  int64_t keyReads_ = 0;  // reads without wait so far
  bool promptAnswered_ = false;
  bool ended_ = false;
  bool presentPending_ = false;  // a mode switch the host has not shown yet
};

// Tick count since start: elapsed seconds x 1193182 / 65536, truncated.
uint64_t TicksSince(int64_t elapsedNanos);

}  // namespace orbilux
