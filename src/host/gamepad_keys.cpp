/*
 * Turns polled pad states into PC key texts. TrackAxes first settles which stick directions count
 * as pushed, then Poll walks the control table in order and emits a press or the repeats due for
 * each control. Held flags and repeat deadlines are kept per pad, while one output buffer serves
 * them all and is refilled by each Poll.
 */
#include "host/gamepad_keys.h"

#include "pc/keyboard.h"

namespace orbilux {
namespace {

// A push starts past half way and ends back within 0.3.
constexpr float kPushAt = 0.5F;
constexpr float kReleaseWithin = 0.3F;

GamepadOutput Key(PcKey key) {
  PcModifiers modifiers;
  modifiers.numLock = true;  // the keypad types its digits
  return {GamepadOutput::Kind::Key, PcKeyText(key, modifiers)};
}

}  // namespace

GamepadKeys::GamepadKeys() {
  using B = GamepadButton;
  constexpr int8_t kNone = -1;
  const auto axis = [](GamepadAxis a) { return static_cast<int8_t>(a); };
  const GamepadOutput start{GamepadOutput::Kind::Start, KeyText::None()};
  table_ = {{
      {ButtonBit(B::DpadUp), axis(GamepadAxis::LeftY), -1, Key(PcKey::Up), true},
      {ButtonBit(B::DpadDown), axis(GamepadAxis::LeftY), 1, Key(PcKey::Down), true},
      {ButtonBit(B::DpadLeft), axis(GamepadAxis::LeftX), -1, Key(PcKey::Left), true},
      {ButtonBit(B::DpadRight), axis(GamepadAxis::LeftX), 1, Key(PcKey::Right), true},
      {0, axis(GamepadAxis::RightY), -1, Key(PcKey::Keypad8), true},
      {0, axis(GamepadAxis::RightY), 1, Key(PcKey::Keypad2), true},
      {0, axis(GamepadAxis::RightX), -1, Key(PcKey::Keypad4), true},
      {0, axis(GamepadAxis::RightX), 1, Key(PcKey::Keypad6), true},
      {ButtonBit(B::RightStick), kNone, 0, Key(PcKey::Keypad5), false},
      {ButtonBit(B::LeftStick), kNone, 0, Key(PcKey::A), false},
      {ButtonBit(B::A), kNone, 0, Key(PcKey::F), true},
      {ButtonBit(B::B), kNone, 0, Key(PcKey::B), true},
      {ButtonBit(B::X), kNone, 0, Key(PcKey::S), false},
      {ButtonBit(B::Y), kNone, 0, Key(PcKey::C), false},
      {ButtonBit(B::LeftShoulder), kNone, 0, Key(PcKey::KeypadPlus), true},
      {ButtonBit(B::RightShoulder), kNone, 0, Key(PcKey::KeypadMinus), true},
      {ButtonBit(B::Back), kNone, 0, Key(PcKey::V), false},
      {ButtonBit(B::Start), kNone, 0, start, false},
      {ButtonBit(B::Guide), kNone, 0, Key(PcKey::Q), false},
  }};
}

void GamepadKeys::TrackAxes(PadState& pad, const GamepadState& state) {
  for (size_t a = 0; a < state.axes.size(); ++a) {
    const float value = state.axes[a];
    for (size_t side = 0; side < 2; ++side) {
      // How far the stick is pushed this way; NaN counts as not at all.
      const float push = side == 0 ? -value : value;
      bool& pushed = pad.pushed[a][side];
      // The two thresholds keep the previous state in between: a push of 0.4 keeps a direction
      // pushed but does not start one. A NaN fails both comparisons, so it also ends a push.
      if (pushed) {
        pushed = push >= kReleaseWithin;
      } else {
        pushed = push >= kPushAt;
      }
    }
  }
}

std::span<const GamepadOutput> GamepadKeys::Poll(int pad, const GamepadState& state,
                                                 int64_t nowNanos) {
  count_ = 0;
  if (pad < 0 || pad >= kMaxPads) return {};
  PadState& padState = pads_[static_cast<size_t>(pad)];
  TrackAxes(padState, state);
  for (size_t i = 0; i < kControls; ++i) {
    const Control& control = table_[i];
    ControlState& held = padState.controls[i];
    bool now = (state.buttons & control.buttons) != 0;
    if (control.axis >= 0) {
      const auto axis = static_cast<size_t>(static_cast<uint8_t>(control.axis));
      // Index 0 is the negative side and 1 the positive, matching the order in which TrackAxes
      // fills them.
      now = now || padState.pushed[axis][control.direction > 0 ? 1 : 0];
    }
    if (!now) {
      held.held = false;
      continue;
    }
    if (!held.held) {
      held.held = true;
      held.nextRepeat = nowNanos + kGamepadRepeatDelayNanos;
      Emit(control.output);
      continue;
    }
    if (!control.repeats) continue;
    // Deadlines advance from the last deadline, not from the poll time, so uneven polling does not
    // slow the rate. Pressed at 0 and polled next at 600 ms, a key repeats for 500 ms and about
    // 592 ms, leaving the next due near 683 ms. With one press or at most four repeats per
    // control, the output array cannot overflow.
    for (int k = 0; k < kMaxRepeatsPerPoll && held.nextRepeat <= nowNanos; ++k) {
      Emit(control.output);
      held.nextRepeat += kGamepadRepeatNanos;
    }
    // Still behind after the cap, the schedule restarts from now. First polled again 1000 ms after
    // the press, a key gives four repeats, and the next falls due near 1092 ms instead of the
    // overdue 867 ms.
    if (held.nextRepeat <= nowNanos) held.nextRepeat = nowNanos + kGamepadRepeatNanos;
  }
  return {outputs_.data(), count_};
}

void GamepadKeys::Disconnect(int pad) {
  if (pad >= 0 && pad < kMaxPads) pads_[static_cast<size_t>(pad)] = PadState{};
}

}  // namespace orbilux
