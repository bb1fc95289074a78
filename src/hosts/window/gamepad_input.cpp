#include "hosts/window/gamepad_input.h"

#include <algorithm>

#include "host/gamepad_start.h"

namespace orbilux {
namespace {

// SDL's buttons at the standard layout's places, in GamepadButton's order;
// the triggers are axes in SDL.
constexpr std::array<SDL_GameControllerButton, 17> kSdlButtons = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_GUIDE,
};
constexpr std::array<SDL_GameControllerAxis, 4> kSdlAxes = {
    SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY};
// A trigger counts as held past half way, as a stick's push does.
constexpr Sint16 kTriggerHeld = 16384;

float AxisValue(Sint16 value) { return std::max(-1.0F, static_cast<float>(value) / 32767.0F); }

GamepadState StateOf(SDL_GameController* pad) {
  GamepadState state;
  for (size_t i = 0; i < kSdlButtons.size(); ++i) {
    if (kSdlButtons[i] == SDL_CONTROLLER_BUTTON_INVALID) continue;
    if (SDL_GameControllerGetButton(pad, kSdlButtons[i]) != 0) state.buttons |= uint32_t{1} << i;
  }
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >= kTriggerHeld) {
    state.buttons |= ButtonBit(GamepadButton::LeftTrigger);
  }
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >= kTriggerHeld) {
    state.buttons |= ButtonBit(GamepadButton::RightTrigger);
  }
  for (size_t a = 0; a < kSdlAxes.size(); ++a) {
    state.axes[a] = AxisValue(SDL_GameControllerGetAxis(pad, kSdlAxes[a]));
  }
  return state;
}

SDL_JoystickID IdOf(SDL_GameController* pad) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

}  // namespace

GamepadInput::GamepadInput(PauseClock& pause, LatencyMeter& latency)
    : pause_(pause), latency_(latency) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

GamepadInput::~GamepadInput() {
  for (SDL_GameController*& pad : pads_) {
    if (pad != nullptr) SDL_GameControllerClose(pad);
    pad = nullptr;
  }
}

void GamepadInput::DeviceChanged(const SDL_ControllerDeviceEvent& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    Open(event.which);
    return;
  }
  if (event.type != SDL_CONTROLLERDEVICEREMOVED) return;
  Close(event.which);
  // A pad that found no free slot takes the one now free.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

// Opens the pad at `deviceIndex` into a free slot, unless it is open
// already (SDL tells of the pads present at start too) or is no game
// controller.
void GamepadInput::Open(int deviceIndex) {
  if (SDL_IsGameController(deviceIndex) == SDL_FALSE) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  const auto same = [id](SDL_GameController* pad) { return pad != nullptr && IdOf(pad) == id; };
  if (id < 0 || std::any_of(pads_.begin(), pads_.end(), same)) return;
  const auto free = std::find(pads_.begin(), pads_.end(), nullptr);
  if (free == pads_.end()) return;
  *free = SDL_GameControllerOpen(deviceIndex);
}

void GamepadInput::Close(SDL_JoystickID id) {
  for (size_t slot = 0; slot < pads_.size(); ++slot) {
    if (pads_[slot] == nullptr || IdOf(pads_[slot]) != id) continue;
    SDL_GameControllerClose(pads_[slot]);
    pads_[slot] = nullptr;
    keys_.Disconnect(static_cast<int>(slot));
  }
}

void GamepadInput::Poll(int64_t now) {
  for (size_t slot = 0; slot < pads_.size(); ++slot) {
    if (pads_[slot] == nullptr) continue;
    for (const GamepadOutput& output :
         keys_.Poll(static_cast<int>(slot), StateOf(pads_[slot]), now)) {
      Give(output, now);
    }
  }
}

void GamepadInput::Give(const GamepadOutput& output, int64_t now) {
  const KeyText key = PadKeyToType(output, atTitle_, pause_, now);
  // A full buffer drops the key, as the BIOS did.
  if (!key.Empty() && sink_ != nullptr && sink_->Key(key)) latency_.KeyArrived(now);
}

int GamepadInput::OpenPads() const {
  return static_cast<int>(std::count_if(pads_.begin(), pads_.end(),
                                        [](SDL_GameController* pad) { return pad != nullptr; }));
}

}  // namespace orbilux
