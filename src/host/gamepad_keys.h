// A gamepad as the PC's keyboard: the buttons and sticks of the standard
// layout (the browser's "standard" Gamepad mapping; SDL's game controller
// names the same places) give the keys a player would type for them.
//
//   D-pad, left stick   the arrow keys (turn)                repeat while held
//   right stick         keypad 8 2 4 6 (drift the view)       repeat while held
//   right stick click   5 (stop the drift)
//   left stick click    A (the view follows the craft, or drifts)
//   A  B                F  B (faster, slower)                 repeat while held
//   X  Y                S  C (stop the craft, stop its turning)
//   left, right shoulder  +  - (drift the view forward, back) repeat while held
//   Back (Select)       V (reset)
//   Start               Start, for the caller: a space at the title, Pause in flight
//   Guide (Home)        Q (quit)
//   the triggers        nothing
//
// A stick's push past half way is one press (each press adds to a rate, as a
// key does); it ends when the stick comes back within 0.3, so a stick that
// trembles at the edge gives no second press. The D-pad and the left stick
// are one arrow key: a push of both is one press. A held push or button that
// repeats does so as the PC keyboard's default typematic: 500 ms after the
// press, then 10.9 a second. The toggles and stops never repeat.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "state/pc_services.h"

namespace orbilux {

// The buttons by their index in the standard layout.
enum class GamepadButton : uint8_t {
  A,
  B,
  X,
  Y,
  LeftShoulder,
  RightShoulder,
  LeftTrigger,
  RightTrigger,
  Back,
  Start,
  LeftStick,
  RightStick,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Guide,
};
constexpr uint32_t ButtonBit(GamepadButton button) {
  return uint32_t{1} << static_cast<unsigned>(button);
}

enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY };

// A pad as one poll finds it.
struct GamepadState {
  uint32_t buttons = 0;  // ButtonBit of each button held
  // By GamepadAxis, -1..1: left and up negative.
  std::array<float, 4> axes{};
};

// What a pad gave: a PC key, or Start, which the caller maps.
struct GamepadOutput {
  enum class Kind : uint8_t { Key, Start };
  Kind kind = Kind::Key;
  KeyText key;  // for Key
  friend bool operator==(const GamepadOutput&, const GamepadOutput&) = default;
};

// The key repeat: the first 500 ms after the press, then every 1/10.9 s.
inline constexpr int64_t kGamepadRepeatDelayNanos = 500'000'000;
inline constexpr int64_t kGamepadRepeatNanos = 91'743'119;

class GamepadKeys {
 public:
  static constexpr int kMaxPads = 4;
  // A poll after a long gap (a stalled host) gives each held key at most this
  // many repeats; the rest are dropped, as a full type-ahead buffer would.
  static constexpr int kMaxRepeatsPerPoll = 4;

  GamepadKeys();

  // Takes pad `pad`'s state (0..kMaxPads-1) at `nowNanos` (a monotonic
  // clock): what it gave since its last poll, presses before repeats of the
  // same control, controls in the table's order. The span holds until the
  // next call; a pad out of range gives nothing.
  std::span<const GamepadOutput> Poll(int pad, const GamepadState& state, int64_t nowNanos);
  // The pad in slot `pad` is gone: what it held ends, and a pad in its
  // slot starts afresh.
  void Disconnect(int pad);

 private:
  struct Control {
    uint32_t buttons;  // held when any of these is
    int8_t axis;       // or when this axis (-1: none) is pushed
    int8_t direction;  // this way (-1 or 1)
    GamepadOutput output;
    bool repeats;
  };
  static constexpr size_t kControls = 19;

  struct ControlState {
    bool held = false;
    int64_t nextRepeat = 0;
  };
  struct PadState {
    std::array<std::array<bool, 2>, 4> pushed{};  // by axis, negative and positive
    std::array<ControlState, kControls> controls{};
  };

  void TrackAxes(PadState& pad, const GamepadState& state);
  void Emit(const GamepadOutput& output) { outputs_[count_++] = output; }

  std::array<Control, kControls> table_;
  std::array<PadState, kMaxPads> pads_{};
  std::array<GamepadOutput, kControls * kMaxRepeatsPerPoll> outputs_{};
  size_t count_ = 0;
};

}  // namespace orbilux
