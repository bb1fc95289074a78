// Turns the bytes a terminal sends into PC keys, read as DOS key texts through
// the PC keyboard's table, and into the answers to
// the capability queries the host sends at start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/pc/keyboard.h"
#include "platform/pc_services.h"

namespace orbilux {

struct TerminalEvent {
  enum class Kind : uint8_t {
    Key,                // `key` is the DOS key text
    PrimaryAttributes,  // the DA1 answer; `sixel` when it lists sixel graphics
    KittyKeyboard,      // the kitty keyboard protocol is spoken; `value`: its flags
    KittyGraphics,      // a graphics protocol answer; `value` 1 when it said OK
    ModeReport,         // DECRQM answer: `value` the mode, `value2` its state
    CellSize,           // one cell in pixels: `value` height, `value2` width
  };
  Kind kind = Kind::Key;
  KeyText key;
  bool sixel = false;
  int32_t value = 0;
  int32_t value2 = 0;
};

class TerminalEventSink {
 public:
  virtual ~TerminalEventSink() = default;
  virtual void OnEvent(const TerminalEvent& event) = 0;
};

class KeyParser {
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
