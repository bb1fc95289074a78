#include "pc/emulated_pc.h"

#include <algorithm>
#include <cmath>

#include "pc/font.h"
#include "pc/line_raster.h"

namespace orbilux {
namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr int kScrollRows = 24;  // rows 1..24 scroll and clear; row 25 stays
constexpr uint64_t kFemtosPerSecond = 1'000'000'000'000'000;  // ns/s x micro-Hz/Hz

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}

}  // namespace

uint64_t TicksSince(int64_t elapsedNanos) {
  if (elapsedNanos <= 0) return 0;
  constexpr uint64_t kTimerHz = 1'193'182;
  constexpr uint64_t kNanosPerTickUnit = 65'536ull * 1'000'000'000ull;
  return static_cast<uint64_t>(static_cast<Uint128>(elapsedNanos) * kTimerHz / kNanosPerTickUnit);
}

EmulatedPc::EmulatedPc(PcHost& host, PcSettings settings)
    : host_(host),
      settings_(settings),
      startNanos_(host.NowNanos()),
      microHertz_(ToMicroHertz(settings.refreshHz)) {}

// --- Screens and text ---------------------------------------------------------

// A page flip shows the new visible page at once: the page drawn in a frame is
// shown from the start of the next one. A new mode is shown at the next
// retrace (or key wait, or program end).
void EmulatedPc::SelectScreen(ScreenMode mode, int16_t activePage, int16_t visiblePage) {
  const bool flipped = mode == screen_.mode && visiblePage != screen_.visiblePage;
  if (mode != screen_.mode) {
    for (Page& page : screen_.pages) page.fill(0);
    for (int page = 0; page < 2; ++page) screen_.MarkWritten(page, 0, kPixelHeight - 1);
    for (PageText& text : screen_.pageText) text.fill(kNoText);
    screen_.text.fill(TextCell{});
    screen_.cursorRow = 1;
    screen_.cursorColumn = 1;
    screen_.mode = mode;
    presentPending_ = true;
  }
  screen_.activePage = activePage;
  screen_.visiblePage = visiblePage;
  if (flipped && mode == ScreenMode::Graphics) Present();
}

void EmulatedPc::Present() {
  presentPending_ = false;
  ++counters_.presents;
  host_.Present(screen_);
}

void EmulatedPc::SetTextColour(int16_t colour) {
  screen_.textColour = static_cast<uint8_t>(colour & 0x0F);
}

void EmulatedPc::ClearScreen() {
  if (screen_.mode == ScreenMode::Graphics) {
    Page& page = ActivePage();
    std::fill_n(page.begin(), kScrollRows * kCellHeight * kPixelWidth, uint8_t{0});
    screen_.MarkWritten(screen_.activePage, 0, kScrollRows * kCellHeight - 1);
    std::fill_n(ActivePageText().begin(), kScrollRows * kTextColumns, kNoText);
  } else {
    const TextCell blank{' ', screen_.textColour};
    std::fill_n(screen_.text.begin(), kScrollRows * kTextColumns, blank);
  }
  screen_.cursorRow = 1;
  screen_.cursorColumn = 1;
}

void EmulatedPc::LocateCursor(int16_t row, int16_t column) {
  screen_.cursorRow = std::clamp<int16_t>(row, 1, kTextRows);
  screen_.cursorColumn = std::clamp<int16_t>(column, 1, kTextColumns);
}

void EmulatedPc::PrintText(std::string_view text, bool lineEnd) {
  bool wrapped = false;
  for (char c : text) wrapped = PutCharacter(static_cast<uint8_t>(c));
  // A text that just filled column 80 has already moved to the next row.
  if (lineEnd && !wrapped) NewLine();
}

bool EmulatedPc::PutCharacter(uint8_t character) {
  if (screen_.mode == ScreenMode::Graphics) {
    DrawCharacterCell(character);
  } else {
    screen_.Cell(screen_.cursorRow, screen_.cursorColumn) = TextCell{character, screen_.textColour};
  }
  if (screen_.cursorColumn < kTextColumns) {
    ++screen_.cursorColumn;
    return false;
  }
  NewLine();
  return true;
}

// In the graphics mode text is white on black whatever the text colour.
void EmulatedPc::DrawCharacterCell(uint8_t character) {
  const Glyph& glyph = kFont8x14[character];
  Page& page = ActivePage();
  const int top = (screen_.cursorRow - 1) * kCellHeight;
  const int left = (screen_.cursorColumn - 1) * kCellWidth;
  ActivePageText()[ScreenMemory::CellIndex(screen_.cursorRow, screen_.cursorColumn)] = character;
  screen_.MarkWritten(screen_.activePage, top, top + kCellHeight - 1, left, left + kCellWidth - 1);
  for (int line = 0; line < kCellHeight; ++line) {
    const unsigned bits = glyph[static_cast<size_t>(line)];
    uint8_t* pixel = page.data() + (top + line) * kPixelWidth + left;
    for (int bit = 0; bit < kCellWidth; ++bit) {
      pixel[bit] = ((bits << bit) & 0x80u) != 0 ? uint8_t{15} : uint8_t{0};
    }
  }
  counters_.pixelsWritten += kCellWidth * kCellHeight;
}

// Column 1 of the next row. Going below row 24 (or on from row 25) lands on
// row 24: the text screen scrolls rows 1..24 up by one first, keeping row
// 25; the graphics pages do not scroll, so row 24 is written over.
void EmulatedPc::NewLine() {
  screen_.cursorColumn = 1;
  if (screen_.cursorRow < kScrollRows) {
    ++screen_.cursorRow;
    return;
  }
  if (screen_.mode != ScreenMode::Graphics) {
    auto& text = screen_.text;
    std::copy(text.begin() + kTextColumns, text.begin() + kScrollRows * kTextColumns, text.begin());
    std::fill_n(text.begin() + (kScrollRows - 1) * kTextColumns, kTextColumns,
                TextCell{' ', screen_.textColour});
  }
  screen_.cursorRow = kScrollRows;
}

// --- Lines ------------------------------------------------------------------

void EmulatedPc::SetLineFirstPoint(int32_t x, int32_t y) {
  firstX_ = x;
  firstY_ = y;
}

void EmulatedPc::SetLineSecondPoint(int32_t x, int32_t y) {
  secondX_ = x;
  secondY_ = y;
}

// The pattern is a 16-pixel line style (-1 solid). Every shape draws the
// plain line: boxes are never asked for.
void EmulatedPc::DrawLine(int16_t colour, int16_t pattern, int16_t /*shape*/) {
  if (screen_.mode != ScreenMode::Graphics) return;
  screen_.MarkWritten(screen_.activePage, std::min(firstY_, secondY_), std::max(firstY_, secondY_),
                      std::min(firstX_, secondX_), std::max(firstX_, secondX_));
  counters_.pixelsWritten +=
      DrawStyledLine(ActivePage(), firstX_, firstY_, secondX_, secondY_,
                     static_cast<uint8_t>(colour & 0x0F), static_cast<uint16_t>(pattern));
}

// --- Keyboard -----------------------------------------------------------------

char EmulatedPc::ReadKeyWait(int16_t /*count*/) {
  if (KeyWaitStarts()) {
    const bool typed = host_.WaitForKey();
    KeyWaitEnded();
    if (!typed) return '\0';
  }
  const KeyText key = keys_.Pop();
  promptAnswered_ = true;
  return key.length == 1 ? key.chars[0] : '\0';
}

bool EmulatedPc::KeyWaitStarts() {
  if (keys_.Empty()) host_.PollKeys();
  if (!keys_.Empty()) return false;
  Present();
  return true;
}

// The retraces that passed while the prompt waited belong to no frame.
void EmulatedPc::KeyWaitEnded() {
  if (!settings_.uncapped) lastRetrace_ = std::max(lastRetrace_, LatestDueRetrace(ElapsedNanos()));
}

KeyText EmulatedPc::ReadKeyNoWait() {
  host_.PollKeys();
  const KeyText key = keys_.Pop();
  ++keyReads_;
  return key;
}

// --- Timer and retrace -------------------------------------------------------

int64_t EmulatedPc::ElapsedNanos() {
  int64_t elapsed = 0;
  if (__builtin_sub_overflow(host_.NowNanos(), startNanos_, &elapsed)) return INT64_MAX;
  return std::max<int64_t>(elapsed, 0);
}

uint8_t EmulatedPc::ReadTickByte() {
  return static_cast<uint8_t>(TicksSince(ElapsedNanos()) & 0xFF);
}

int64_t EmulatedPc::DueTime(uint64_t retrace) const {
  const Uint128 due = static_cast<Uint128>(retrace) * kFemtosPerSecond / microHertz_;
  return due > static_cast<Uint128>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(due);
}

// The largest k with DueTime(k) <= elapsed: k 10^15 / u < elapsed + 1.
uint64_t EmulatedPc::LatestDueRetrace(int64_t elapsedNanos) const {
  const Uint128 bound = (static_cast<Uint128>(elapsedNanos) + 1) * microHertz_ - 1;
  return static_cast<uint64_t>(bound / kFemtosPerSecond);
}

int64_t EmulatedPc::NextRetraceDue() const {
  if (settings_.uncapped) return INT64_MIN;
  return SaturatingAdd(startNanos_, DueTime(lastRetrace_ + 1));
}

// Each call sees the next retrace no call has seen yet, sleeping until it is
// due. When the frame ran past it, the call returns at once with the latest
// retrace that has fallen due; those in between are missed, not caught up.
// A mode switch not shown yet is shown now.
bool EmulatedPc::InVerticalRetrace() {
  if (!settings_.uncapped) {
    const uint64_t next = lastRetrace_ + 1;
    const int64_t elapsed = ElapsedNanos();
    const int64_t due = DueTime(next);
    if (elapsed < due) {
      host_.SleepUntil(SaturatingAdd(startNanos_, due));
      lastRetrace_ = next;
    } else {
      lastRetrace_ = LatestDueRetrace(elapsed);
      counters_.missedRetraces += lastRetrace_ - next;
    }
  }
  ++counters_.retraces;
  if (presentPending_) Present();
  return true;
}

// --- Program end ---------------------------------------------------------------------

void EmulatedPc::EndProgram() {
  if (ended_) return;
  ended_ = true;
  Present();
}

uint64_t ToMicroHertz(double hz) {
  if (!(hz > 0.0) || !std::isfinite(hz)) hz = kDefaultRefreshHz;
  hz = std::clamp(hz, 0.001, 1'000'000.0);
  return static_cast<uint64_t>(std::llround(hz * 1e6));
}

}  // namespace orbilux
