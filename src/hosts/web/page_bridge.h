// What the page's script gives the program and what the program tells the
// page: the settings from the address, the gamepads, the picture, the
// pause, the run's end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/gamepad_keys.h"

namespace orbilux {

struct PageSettings {
  double refreshHz = 70.0;
  bool refreshFollowsDisplay = false;  // refreshHz comes from the display's rate
  double displayHz = 0;                // the display's rate the page measured; 0: none
  int64_t testFrames = -1;  // ?test&frames=N: a virtual clock, end after frame N (page_query.h)
  bool recordRun = false;   // ?test&record: the run recorded, as --record records it
  std::string fragment;     // the address's, with its "#" (a link: "#keys=DATA"), as typed
};

// Reads the address's query and fragment; a refused parameter is said on
// the page, and a video rate asked for is handed to the page's recorder.
PageSettings ReadPageSettings();
// The pictures come in the display's frames (requestAnimationFrame): each
// is drawn at once, none held back.
void DrawInAnimationFrames();
// Copies the rectangle of the 640x350 RGBA picture to the canvas.
void PutPicture(const uint8_t* rgba, int x, int y, int width, int height);
bool PageHidden();
// The browser's gamepads (navigator.getGamepads()) by their index, those
// with their buttons in the standard layout's places: a bit of the result
// (by index) for each pad there, its state in `pads`.
using PageGamepads = std::array<GamepadState, GamepadKeys::kMaxPads>;
uint32_t ReadGamepads(PageGamepads& pads);
// Says beside the picture that the demo is paused, or no more.
void ShowPaused(bool paused);
// Whether the page says under the picture that a tap starts (touch
// screens only): while the title screen waits for its key.
void ShowTitleHint(bool shown);
// A line under the picture (empty: none).
void ShowPageMessage(const std::string& text);
// While the farewell is on the screen the page offers to start again.
void OfferRestart(bool offered);
// True once after each press of the page's button to start again.
bool RestartClicked();
// The test mode's run is over: the canvas holds its last picture.
void MarkTestDone();

}  // namespace orbilux
