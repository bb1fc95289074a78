// The services the demo takes from its PC: screens, text, lines, keyboard, timer,
// vertical retrace and program end. The core calls only these.
#pragma once

#include <cstdint>
#include <string_view>

namespace orbilux {

enum class ScreenMode : int16_t {
  Text = 0,      // 80x25 text cells
  Graphics = 9,  // 640x350, 16 colours, two pages
};

// What a key read gives: nothing, one character, or NUL and a scan code.
struct KeyText {
  char chars[2] = {0, 0};
  int8_t length = 0;

  static constexpr KeyText None() { return {}; }
  static constexpr KeyText Char(char c) { return KeyText{{c, 0}, 1}; }
  static constexpr KeyText Extended(uint8_t scan) {
    return KeyText{{0, static_cast<char>(scan)}, 2};
  }
  constexpr bool Empty() const { return length == 0; }
  constexpr std::string_view View() const {
    return std::string_view(chars, static_cast<size_t>(length));
  }
  friend constexpr bool operator==(const KeyText& a, const KeyText& b) {
    return a.View() == b.View();
  }
};

// Scan codes of the extended keys the hosts deliver.
namespace scan {
inline constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
inline constexpr uint8_t kHome = 71, kEnd = 79, kPageUp = 73, kPageDown = 81;
inline constexpr uint8_t kInsert = 82, kDelete = 83;
inline constexpr uint8_t kF1 = 59;       // F1..F10 are 59..68
inline constexpr uint8_t kShiftF1 = 84;  // 84..93
inline constexpr uint8_t kCtrlF1 = 94;   // 94..103
inline constexpr uint8_t kAltF1 = 104;   // 104..113
}  // namespace scan

class PcServices {
 public:
  virtual ~PcServices() = default;

  // Drawing and text go to activePage; visiblePage is shown. Entering a mode
  // from another clears both pages; selecting the mode in force keeps them.
  virtual void SelectScreen(ScreenMode mode, int16_t activePage, int16_t visiblePage) = 0;
  virtual void SetTextColour(int16_t colour) = 0;
  // Blanks text rows 1..24 (row 25 stays), cursor to row 1, column 1.
  virtual void ClearScreen() = 0;
  virtual void LocateCursor(int16_t row, int16_t column) = 0;
  virtual void PrintText(std::string_view text, bool lineEnd) = 0;
  // A one-pixel line between the two points, both ends included, clipped to
  // the screen. The same points in the same order give the same pixels.
  virtual void SetLineFirstPoint(int32_t x, int32_t y) = 0;
  virtual void SetLineSecondPoint(int32_t x, int32_t y) = 0;
  virtual void DrawLine(int16_t colour, int16_t pattern, int16_t shape) = 0;
  // Waits for a key; gives its character, or NUL for a key without one.
  virtual char ReadKeyWait(int16_t count) = 0;
  virtual KeyText ReadKeyNoWait() = 0;
  // Low byte of the timer tick count (18.2 ticks a second).
  virtual uint8_t ReadTickByte() = 0;
  virtual bool InVerticalRetrace() = 0;
  // Ends the program with exit status 0. The caller returns straight after.
  virtual void EndProgram() = 0;
};

}  // namespace orbilux
