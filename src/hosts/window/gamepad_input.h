// The window's gamepads: SDL's game controllers, each opened when found (at
// start, and when plugged in later) and closed when unplugged, read at each
// poll of the window's events through the gamepad's key table (GamepadKeys);
// Start answers the title screen or pauses the window's clock
// (PadKeyToType).
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>

#include "host/gamepad_keys.h"
#include "host/pause_clock.h"
#include "hosts/window/latency_meter.h"
#include "session/host.h"

namespace orbilux {

class GamepadInput {
 public:
  // Opens every pad plugged in now; SDL's game controllers are started.
  GamepadInput(PauseClock& pause, LatencyMeter& latency);
  ~GamepadInput();
  GamepadInput(const GamepadInput&) = delete;
  GamepadInput& operator=(const GamepadInput&) = delete;

  void SetSink(KeySink& sink) { sink_ = &sink; }
  // True from a run's start until the title screen's prompt is answered.
  void SetAtTitle(bool atTitle) { atTitle_ = atTitle; }

  // A pad plugged in or unplugged (SDL_CONTROLLERDEVICEADDED, ...REMOVED).
  void DeviceChanged(const SDL_ControllerDeviceEvent& event);
  // Reads every open pad at `now` (the monotonic clock's, as the pause's)
  // and gives what it gave. SDL's events must have been pumped since the
  // last read, as the window's event poll does.
  void Poll(int64_t now);

  int OpenPads() const;

 private:
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  void Give(const GamepadOutput& output, int64_t now);

  PauseClock& pause_;
  LatencyMeter& latency_;
  KeySink* sink_ = nullptr;
  bool atTitle_ = false;
  GamepadKeys keys_;
  // By GamepadKeys' slot; a pad beyond the last slot is not opened.
  std::array<SDL_GameController*, GamepadKeys::kMaxPads> pads_{};
};

}  // namespace orbilux
