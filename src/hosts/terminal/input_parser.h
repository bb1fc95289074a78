// Turns the bytes a terminal sends into PC keys, read as DOS key texts through
// the PC keyboard's table, and into the answers to
// the capability queries the host sends at start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/utf8.h"
#include "pc/keyboard.h"
#include "state/pc_services.h"

namespace orbilux {

struct TerminalEvent {
  enum class Kind : uint8_t {
    Key,                // `key`
    PrimaryAttributes,  // the DA1 answer: `sixel`
    KittyKeyboard,      // the kitty keyboard protocol is spoken: `kittyFlags`
    KittyGraphics,      // a graphics protocol answer: `graphicsOk`
    ModeReport,         // a DECRQM answer: `mode`
    CellSize,           // one cell in pixels: `cell`
    GraphicsAttribute,  // an XTSMGRAPHICS answer: `graphics`
  };
  struct ModeState {
    int32_t mode = 0;   // the mode asked about
    int32_t state = 0;  // 0 not known, 1 set, 2 reset, 3 always set, 4 always reset
  };
  struct CellPixels {
    int32_t height = 0;
    int32_t width = 0;
  };
  struct GraphicsValue {
    int32_t item = 0;    // 1 colour registers, 2 sixel image size
    int32_t status = 0;  // 0 the values follow; else none
    int32_t first = 0;   // the registers, or the width in pixels
    int32_t second = 0;  // the height in pixels
  };
  Kind kind = Kind::Key;
  KeyText key;              // the DOS key text
  bool sixel = false;       // the DA1 answer lists sixel graphics
  int32_t kittyFlags = 0;   // the keyboard protocol's flags now in force
  bool graphicsOk = false;  // the graphics query was answered OK
  ModeState mode;           // which mode, and its state
  CellPixels cell;          // the cell's size in pixels
  GraphicsValue graphics;   // a graphics attribute
};

class TerminalEventSink {
 public:
  virtual ~TerminalEventSink() = default;
  virtual void OnEvent(const TerminalEvent& event) = 0;
};

class TerminalInputParser {
 public:
  void Feed(const uint8_t* bytes, size_t count, TerminalEventSink& sink);
  // True while a lone Esc or an unfinished sequence waits for more bytes.
  bool Waiting() const { return state_ != State::Ground || utf8_.Pending(); }
  // No more bytes came in time: what is held was typed, not sent as a
  // sequence (a lone Esc is the Esc key).
  void Expire(TerminalEventSink& sink);

 private:
  enum class State : uint8_t { Ground, Escape, Csi, Ss3, String, StringEscape, LinuxFunction };
  static constexpr size_t kCapacity = 64;

  void Byte(uint8_t byte, TerminalEventSink& sink);
  void GroundByte(uint8_t byte, TerminalEventSink& sink);
  void EscapeByte(uint8_t byte, TerminalEventSink& sink);
  void DispatchCsi(uint8_t final, TerminalEventSink& sink);
  void DispatchSs3(uint8_t final, TerminalEventSink& sink);
  void DispatchString(TerminalEventSink& sink);
  void Hold(uint8_t byte);
  void Start(State state);

  State state_ = State::Ground;
  std::array<uint8_t, kCapacity> held_{};
  size_t heldLength_ = 0;
  bool overflow_ = false;
  uint8_t stringKind_ = 0;
  Utf8Decoder utf8_;
};

}  // namespace orbilux
