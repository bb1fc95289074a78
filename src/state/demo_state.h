// The demo's records: every table, list and counter the steps read and write,
// created once at start-up and owned by one DemoState.
//
// Names of the demo's own tables and lists are capitalised (SegmentTable,
// PointX, UsedPoints, StatusText, ...) and its fields and counters are not
// (segmentCount, pitchRate, lineCount): the records keep the names the demo's
// description gives them, so a reader can find each one there by name.
#pragma once

#include <array>
#include <cstdint>

#include "common/fixed_text.h"

namespace orbilux {

inline constexpr int kSlots = 101;  // point, screen and erase-list arrays
inline constexpr int kMaxSegments = 50;

using Slots16 = std::array<int16_t, kSlots>;
using Slots32 = std::array<int32_t, kSlots>;

struct Segment {
  int16_t x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, colour = 0;
  friend bool operator==(const Segment&, const Segment&) = default;
};

struct ModelState {
  int16_t segmentCount = 0;
  // The first segmentCount entries hold the model; a count above the
  // capacity is held to it, so the spare last entry stays empty.
  std::array<Segment, kMaxSegments + 1> SegmentTable{};
  size_t listCursor = 0;  // next integer of the built-in list to read
};

struct PointIndex {
  Slots16 PointX{}, PointY{}, PointZ{};
  int16_t pointCount = 0;
  Slots16 SegStart{}, SegEnd{};
  Slots16 UsedPoints{};
  int16_t usedPointCount = 0;
};

struct TrigTables {
  std::array<int32_t, 361> CosTable{};
  std::array<int32_t, 361> SinTable{};
};

struct FlightState {
  int16_t pitch = 0, yaw = 0;
  int16_t pitchRate = 0, yawRate = 0;
  int16_t speed = 0;
  int16_t craftX = 0, craftY = 0, craftZ = 0;
  int32_t cosPitch = 0, sinPitch = 0, cosYaw = 0, sinYaw = 0;
  friend bool operator==(const FlightState&, const FlightState&) = default;
};

struct ViewState {
  int16_t viewX = 0, viewY = 0, viewZ = 0;
  int16_t driftX = 0, driftY = 0, driftZ = 0;
  int16_t autoCenter = 0;
  int16_t eyeZ = 0;
  int16_t screenZ = 0;
  friend bool operator==(const ViewState&, const ViewState&) = default;
};

// Screen positions are 32-bit so that points far off the screen keep their
// true position; -1 in ScreenX marks a hidden point.
struct ScreenPoints {
  Slots32 ScreenX{}, ScreenY{};
};

struct EraseList {
  Slots32 firstX{}, firstY{}, secondX{}, secondY{};
  int16_t lineCount = 0;
};

struct PagePair {
  int16_t activePage = 0;
  int16_t visiblePage = 0;
  std::array<EraseList, 2> lists{};  // indexed by page
};

using StatusTextBuffer = FixedText<16>;

struct ReadoutState {
  StatusTextBuffer StatusText;
  int16_t frameInBatch = 0;
  int16_t batchStartTick = 0;
};

// Everything the demo keeps, in one place.
struct DemoState {
  ModelState model;
  PointIndex points;
  TrigTables trig;
  FlightState flight;
  ViewState view;
  ScreenPoints screen;
  PagePair pages;
  ReadoutState readout;
  int64_t frame = 0;  // frames completed
};

}  // namespace orbilux
