/*
 * Holds the craft as one flat list of integers and copies it into the segment table. The list
 * starts with the number of segments; seven integers follow for each, two ends of three
 * coordinates and a colour. Both loading functions read through ReadNext and share listCursor, so
 * ReadSegmentCount must run first, with the cursor at 0, and LoadSegments carries on from where it
 * stopped.
 */
#include "model/craft_model.h"

#include <algorithm>

namespace orbilux {

// clang-format off
const std::array<int16_t, kCraftModelListSize> CraftModelList = {
    45,
    -157,  22,  39, -157, -18,  39,  7,
    -157, -18,  39, -127, -38,  39,  7,
    -127, -38,  39,  113, -38,  39,  7,
     113, -38,  39,  193,  12,  39,  7,
      33,  42,  39,   33,  42, -56,  8,
      33,  42, -56, -127,  42, -56,  8,
    -127,  42, -56, -157,  22, -56,  8,
    -157,  22, -56, -157,  22,  39,  8,
    -157,  22, -56, -157, -18, -56,  7,
    -157, -18, -56, -157, -18,  39,  7,
    -157, -18, -56, -127, -38, -56,  7,
    -127, -38, -56, -127, -38,  39,  7,
    -127, -38, -56,  113, -38, -56,  7,
     113, -38, -56,  113, -38,  39,  7,
     113, -38, -56,  193,  12, -56,  7,
     193,  12, -56,  193,  12,  39,  8,
    -157,  22, -56,  193,  12, -56,  8,
     193,  12,  39, -157,  22,  39,  8,
     -56, -13,  41,  -56,  -3,  41, 12,
     -56,  -3,  41,  -26,  -3,  41, 13,
     -26,  -3,  41,  -26,   7,  41,  4,
     -51,   7,  41,  -31, -13,  41,  5,
     -11, -13,  41,  -11,  -3,  41,  5,
     -11,  -3,  41,   -1,   7,  41,  4,
       9,   7,  41,    9,  -8,  41, 13,
       9,  -8,  41,   24,  -8,  41, 12,
      34,  16,  41,   34, -38,  41,  7,
      33, -39,  41,   33, -39, -53,  7,
      33, -39, -53,   33,  15, -53,  7,
     -42, -38,  19,  -72, -38,  19,  4,
     -72, -38,  19,  -72, -38, -41,  4,
     -72, -38, -41,  -42, -38, -41,  4,
     -42, -38, -41,  -42, -38,  19,  4,
      33,  42,  39,   34,  16,  41,  8,
      33,  42, -56,   33,  15, -53,  8,
    -157,  22,  39, -127,  42,  39,  8,
    -127,  42, -56, -127,  42,  39,  8,
    -127,  42,  39,   33,  42,  39,  8,
     159,  -8, -56,  159,  -8,  40,  9,
     143, -18, -56,  143, -18,  39,  9,
     193,  12,  39,  193,  32,  30,  8,
      33,  42,  39,  193,  32,  30,  8,
     193,  32,  30,  193,  32, -47,  8,
      33,  42, -56,  193,  32, -47,  8,
     193,  12, -56,  193,  32, -47,  8,
};
// clang-format on

namespace {

// Hands out the integer under the cursor, then steps on. One count and 45 * 7 values make 316
// reads, which use up the list exactly, so adding a row means changing the leading count and
// kCraftModelListSize together.
int16_t ReadNext(ModelState& model) { return CraftModelList[model.listCursor++]; }

}  // namespace

void ReadSegmentCount(ModelState& model) {
  // The table's capacity is fixed; a count beyond it is held to what fits.
  model.segmentCount = std::clamp<int16_t>(ReadNext(model), 0, kMaxSegments);
  // Clears every slot, so those past segmentCount hold zeros. Doing this after LoadSegments would
  // wipe the craft.
  model.SegmentTable.fill(Segment{});
}

// Neighbouring segments repeat the corner they share, and BuildPointIndex merges ends only when
// all three coordinates are equal. A corner moved in one row must be moved in every row that names
// it, or the lines come apart.
void LoadSegments(ModelState& model) {
  for (int i = 0; i < model.segmentCount; ++i) {
    Segment& s = model.SegmentTable[static_cast<size_t>(i)];
    // Position in the list is all that tells the fields apart, so these reads must stay in list
    // order; swapping two would swap the values.
    s.x1 = ReadNext(model);
    s.y1 = ReadNext(model);
    s.z1 = ReadNext(model);
    s.x2 = ReadNext(model);
    s.y2 = ReadNext(model);
    s.z2 = ReadNext(model);
    s.colour = ReadNext(model);
  }
}

}  // namespace orbilux
