#include "pc/line_raster.h"

#include <algorithm>
#include <cstring>

namespace orbilux {
namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr int64_t kLastColumn = kPixelWidth - 1;
constexpr int64_t kLastRow = kPixelHeight - 1;

// A line made ready for walking: the page index of its first pixel on the
// page, how the index moves per step, the error term there, and how many
// steps stay on the page.
struct Walk {
  int64_t index = 0;
  int64_t majorStep = 0;  // index change per step along the major axis
  int64_t minorStep = 0;  // index change when the minor offset grows by one
  int64_t error = 0;      // (2 i dMinor + dMajor) mod (2 dMajor) at the first step
  int64_t twoMinor = 0;
  int64_t twoMajor = 0;
  uint32_t count = 0;      // pixels on the page
  uint32_t firstStep = 0;  // i of the first pixel on the page
};

struct QuotientRemainder {
  uint64_t quotient;
  uint64_t remainder;
};

// (a b + c) / d for non-negative values; 64-bit when the numerator fits,
// else 128-bit (extents near 2^32 give numerators near 2^66).
QuotientRemainder MulAddDivide(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  uint64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product) && product <= UINT64_MAX - c) {
    const uint64_t numerator = product + c;
    return {numerator / d, numerator % d};
  }
  const Uint128 numerator = static_cast<Uint128>(a) * b + c;
  return {static_cast<uint64_t>(numerator / d), static_cast<uint64_t>(numerator % d)};
}

bool OnPage(int32_t x, int32_t y) {
  return static_cast<uint32_t>(x) < static_cast<uint32_t>(kPixelWidth) &&
         static_cast<uint32_t>(y) < static_cast<uint32_t>(kPixelHeight);
}

// Both ends on the page: a plain Bresenham set-up, no division.
Walk WalkOnPage(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int32_t dx = x1 - x0;
  const int32_t dy = y1 - y0;
  const int32_t adx = dx < 0 ? -dx : dx;
  const int32_t ady = dy < 0 ? -dy : dy;
  const int64_t stepX = dx < 0 ? -1 : 1;
  const int64_t stepY = dy < 0 ? -kPixelWidth : kPixelWidth;
  const bool xMajor = adx >= ady;
  const int32_t dMajor = xMajor ? adx : ady;
  const int32_t dMinor = xMajor ? ady : adx;
  Walk walk;
  walk.index = static_cast<int64_t>(y0) * kPixelWidth + x0;
  walk.majorStep = xMajor ? stepX : stepY;
  walk.minorStep = xMajor ? stepY : stepX;
  walk.error = dMajor;
  walk.twoMinor = 2 * static_cast<int64_t>(dMinor);
  walk.twoMajor = 2 * static_cast<int64_t>(dMajor);
  walk.count = static_cast<uint32_t>(dMajor) + 1;
  return walk;
}

// A line seen along its major axis: where it starts and which way it goes.
struct LineAxes {
  bool xMajor = false;
  int64_t dMajor = 0, dMinor = 0;
  int64_t major0 = 0, minor0 = 0;
  bool majorUp = false, minorUp = false;
  int64_t majorLast = 0, minorLast = 0;  // the page's last column or row
};

LineAxes AxesOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int64_t dx = static_cast<int64_t>(x1) - x0;
  const int64_t dy = static_cast<int64_t>(y1) - y0;
  const int64_t adx = dx < 0 ? -dx : dx;
  const int64_t ady = dy < 0 ? -dy : dy;
  LineAxes a;
  a.xMajor = adx >= ady;
  a.dMajor = a.xMajor ? adx : ady;
  a.dMinor = a.xMajor ? ady : adx;
  a.major0 = a.xMajor ? x0 : y0;
  a.minor0 = a.xMajor ? y0 : x0;
  a.majorUp = (a.xMajor ? dx : dy) > 0;
  a.minorUp = (a.xMajor ? dy : dx) > 0;
  a.majorLast = a.xMajor ? kLastColumn : kLastRow;
  a.minorLast = a.xMajor ? kLastRow : kLastColumn;
  return a;
}

// The steps first..last whose major coordinate is on the page; false if none.
bool MajorOnPage(const LineAxes& a, int64_t& first, int64_t& last) {
  first = 0;
  last = a.dMajor;
  if (a.majorUp) {
    first = std::max(first, -a.major0);
    last = std::min(last, a.majorLast - a.major0);
  } else {
    first = std::max(first, a.major0 - a.majorLast);
    last = std::min(last, a.major0);
  }
  return first <= last;
}

// Narrows first..last to the steps whose minor coordinate is on the page too;
// false if none is.
bool MinorOnPage(const LineAxes& a, int64_t& first, int64_t& last) {
  // Minor offsets q (0..dMinor) whose minor coordinate is on the page.
  int64_t qLow = a.minorUp ? -a.minor0 : a.minor0 - a.minorLast;
  int64_t qHigh = a.minorUp ? a.minorLast - a.minor0 : a.minor0;
  qLow = std::max<int64_t>(qLow, 0);
  qHigh = std::min(qHigh, a.dMinor);
  if (qLow > qHigh) return false;
  // The offset never falls as i grows, so those offsets are a range of
  // steps: the first step reaching offset q is ceil(dMajor (2q - 1) / (2 dMinor)).
  const auto major = static_cast<uint64_t>(a.dMajor);
  const auto twoMinor = 2 * static_cast<uint64_t>(a.dMinor);
  const auto firstReaching = [&](int64_t q) {
    const uint64_t factor = 2 * static_cast<uint64_t>(q) - 1;
    return static_cast<int64_t>(MulAddDivide(major, factor, twoMinor - 1, twoMinor).quotient);
  };
  if (qLow > 0) first = std::max(first, firstReaching(qLow));
  if (qHigh < a.dMinor) last = std::min(last, firstReaching(qHigh + 1) - 1);
  return first <= last;
}

// The walk over steps first..last, with the error term of its first step.
Walk WalkFrom(const LineAxes& a, int64_t first, int64_t last) {
  const auto major = static_cast<uint64_t>(a.dMajor);
  const auto twoMinor = 2 * static_cast<uint64_t>(a.dMinor);
  const auto twoMajor = 2 * major;
  const QuotientRemainder atFirst =
      MulAddDivide(static_cast<uint64_t>(first), twoMinor, major, twoMajor);
  const int64_t offset = static_cast<int64_t>(atFirst.quotient);
  const int64_t majorAt = a.majorUp ? a.major0 + first : a.major0 - first;
  const int64_t minorAt = a.minorUp ? a.minor0 + offset : a.minor0 - offset;
  const int64_t x = a.xMajor ? majorAt : minorAt;
  const int64_t y = a.xMajor ? minorAt : majorAt;
  const int64_t stepX = (a.xMajor ? a.majorUp : a.minorUp) ? 1 : -1;
  const int64_t stepY = (a.xMajor ? a.minorUp : a.majorUp) ? kPixelWidth : -kPixelWidth;
  Walk walk;
  walk.index = y * kPixelWidth + x;
  walk.majorStep = a.xMajor ? stepX : stepY;
  walk.minorStep = a.xMajor ? stepY : stepX;
  walk.error = static_cast<int64_t>(atFirst.remainder);
  walk.twoMinor = static_cast<int64_t>(twoMinor);
  walk.twoMajor = static_cast<int64_t>(twoMajor);
  walk.count = static_cast<uint32_t>(last - first + 1);
  walk.firstStep = static_cast<uint32_t>(first);
  return walk;
}

// Any ends: finds the range of steps whose pixels lie on the page directly
// from the rule, and the error term at its first step. False if none does.
bool ClipWalk(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Walk& walk) {
  const LineAxes axes = AxesOf(x0, y0, x1, y1);
  if (axes.dMajor == 0) return false;  // a single point, and it is off the page
  int64_t first = 0, last = 0;
  if (!MajorOnPage(axes, first, last) || !MinorOnPage(axes, first, last)) return false;
  walk = WalkFrom(axes, first, last);
  return true;
}

bool PrepareWalk(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Walk& walk) {
  if (OnPage(x0, y0) && OnPage(x1, y1)) {
    walk = WalkOnPage(x0, y0, x1, y1);
    return true;
  }
  return ClipWalk(x0, y0, x1, y1, walk);
}

// `length` pixels from `index` on, `step` apart.
inline void WriteRun(uint8_t* pixels, int64_t index, int64_t step, int64_t length, uint8_t colour) {
  if (step == 1) {
    std::memset(pixels + index, colour, static_cast<size_t>(length));
  } else if (step == -1) {
    std::memset(pixels + index - length + 1, colour, static_cast<size_t>(length));
  } else {
    for (int64_t n = 0; n < length; ++n, index += step) pixels[index] = colour;
  }
}

// The walk goes run by run: the pixels between two moves of the minor
// coordinate. Step by step, the minor coordinate moves after pixel n when
// error + twoMinor >= twoMajor (then error drops by twoMajor); a run is the
// same steps taken together. After the first run the error lies below
// twoMinor, so every later run is `base` or `base + 1` long.
[[gnu::always_inline]] inline uint32_t DrawWalk(uint8_t* pixels, const Walk& walk, uint8_t colour) {
  int64_t index = walk.index;
  int64_t left = walk.count;
  if (walk.twoMinor == 0) {  // horizontal or vertical: one run
    WriteRun(pixels, index, walk.majorStep, left, colour);
    return walk.count;
  }
  const int64_t twoMinor = walk.twoMinor;
  const int64_t base = walk.twoMajor / twoMinor;
  const int64_t rest = walk.twoMajor % twoMinor;
  int64_t run = (walk.twoMajor - walk.error + twoMinor - 1) / twoMinor;
  int64_t error = walk.error + run * twoMinor - walk.twoMajor;
  for (;;) {
    const int64_t length = run < left ? run : left;
    WriteRun(pixels, index, walk.majorStep, length, colour);
    left -= length;
    if (left == 0) break;
    index += length * walk.majorStep + walk.minorStep;
    if (error < rest) {
      run = base + 1;
      error += twoMinor - rest;
    } else {
      run = base;
      error -= rest;
    }
  }
  return walk.count;
}

}  // namespace

uint32_t DrawClippedLine(Page& page, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         uint8_t colour) {
  // The common case, both ends on the page, keeps its walk in registers.
  if (OnPage(x0, y0) && OnPage(x1, y1)) {
    return DrawWalk(page.data(), WalkOnPage(x0, y0, x1, y1), colour);
  }
  Walk walk;
  if (!ClipWalk(x0, y0, x1, y1, walk)) return 0;
  return DrawWalk(page.data(), walk, colour);
}

uint32_t DrawStyledLine(Page& page, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour,
                        uint16_t pattern) {
  if (pattern == 0xFFFF) return DrawClippedLine(page, x0, y0, x1, y1, colour);
  Walk walk;
  if (!PrepareWalk(x0, y0, x1, y1, walk)) return 0;
  uint8_t* const pixels = page.data();
  int64_t index = walk.index;
  int64_t error = walk.error;
  uint32_t phase = walk.firstStep % 16;
  uint32_t written = 0;
  for (uint32_t n = 0; n < walk.count; ++n) {
    if ((static_cast<uint32_t>(pattern) >> (15 - phase) & 1u) != 0) {
      pixels[index] = colour;
      ++written;
    }
    phase = (phase + 1) % 16;
    index += walk.majorStep;
    error += walk.twoMinor;
    if (error >= walk.twoMajor) {
      error -= walk.twoMajor;
      index += walk.minorStep;
    }
  }
  return written;
}

}  // namespace orbilux
