// What changed between the picture last taken and the next one, to the exact
// columns of each row, and the rectangle around it all, so that a host
// redraws, converts or sends only as much as changed. Every host's present
// goes through it: the window, the terminal's pixels, the page's canvas and
// the GIF recording.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "pc/screen.h"
#include "picture/picture_fit.h"

namespace orbilux {

// One bit per column of a row: bit x % 64 of word x / 64 stands for column x.
inline constexpr int kRowMaskWords = kPixelWidth / 64;
using RowMask = std::array<uint64_t, kRowMaskWords>;
static_assert(kRowMaskWords * 64 == kPixelWidth);

// Calls action(first, last) for each run of set bits in `mask`, in order;
// runs fewer than `joinGap` clear bits apart come as one, since each run
// costs more than a few pixels do.
template <typename Action>
void ForEachRun(const RowMask& mask, int joinGap, Action&& action);

// Calls action(column) for each set bit of `mask`, in order.
template <typename Action>
void ForEachColumn(const RowMask& mask, Action&& action);

class ChangeTracker {
 public:
  // Takes the next picture; false if it equals the last one.
  bool Update(std::span<const uint8_t, kPixelCount> picture);
  // Takes the page `screen` shows as the next picture, as Update does, but
  // compares only the groups of columns of each row that may differ from the
  // last picture: those written on that page since this last took it (its
  // row stamps moved; the groups its log of writes names, or all where the
  // log no longer holds every write since), and those found changed since
  // then. Where this has not taken the page of this screen since a picture
  // of another kind (or ForgetAll), every row is compared.
  bool UpdateShownPage(const ScreenMemory& screen);
  // The next Update reports every pixel as changed.
  void ForgetAll() {
    forgotten_ = true;
    pageKnown_ = {false, false};
  }

  bool RowChanged(int row) const { return firstColumn_[static_cast<size_t>(row)] >= 0; }
  int FirstColumn(int row) const { return firstColumn_[static_cast<size_t>(row)]; }
  int LastColumn(int row) const { return lastColumn_[static_cast<size_t>(row)]; }
  // The columns of `row` that changed.
  const RowMask& Changed(int row) const { return changed_[static_cast<size_t>(row)]; }
  // The first and last rows that changed; none when last < first.
  int FirstRow() const { return firstRow_; }
  int LastRow() const { return lastRow_; }
  // The smallest rectangle that holds every pixel that changed; empty when
  // none did.
  PixelRect Bounds() const;
  // The picture of the last Update.
  const Page& Last() const { return last_; }

 private:
  Page last_{};
  std::array<RowMask, kPixelHeight> changed_{};
  std::array<int16_t, kPixelHeight> firstColumn_{};  // -1: row unchanged
  std::array<int16_t, kPixelHeight> lastColumn_{};
  int firstRow_ = 0;
  int lastRow_ = -1;
  int firstColumnOfAll_ = 0;
  int lastColumnOfAll_ = -1;
  bool forgotten_ = true;
  // One bit per group of kColumnGroupWidth columns of a row (WriteRecord).
  using GroupMask = uint16_t;
  static_assert(kColumnGroupWidth == 64 && kRowMaskWords == kColumnGroups);
  using GroupMasks = std::array<GroupMask, kPixelHeight>;
  static constexpr GroupMask kAllGroups = (1u << kColumnGroups) - 1;
  // Per page, whether this took it last with its row stamps `pageStamps_`
  // and the count of its log of writes `logsSeen_`, and the groups found
  // changed in the pictures taken since.
  std::array<bool, 2> pageKnown_{};
  const ScreenMemory* screen_ = nullptr;  // whose pages they are
  std::array<std::array<uint32_t, kPixelHeight>, 2> pageStamps_{};
  std::array<uint32_t, 2> logsSeen_{};
  std::array<GroupMasks, 2> changedSince_{};
  GroupMasks mayDiffer_{};
  GroupMasks changedGroups_{};  // per row, the groups of changed_ not 0

  static GroupMask TakeGroups(const uint8_t* now, uint8_t* before, GroupMask groups,
                              RowMask& changed);
  // Compares the rows of `picture`: all, or the groups `only` sets.
  bool Take(std::span<const uint8_t, kPixelCount> picture, const GroupMasks* only);
};

// `bits` with each run of clear bits shorter than `gap` between two set
// bits of the word set: the runs ForEachRun would join, joined a word at a
// time with a few steps per length, not one step per run.
inline uint64_t FillShortGaps(uint64_t bits, int gap) {
  const uint64_t clear = ~bits;
  // Bits p such that bit p - 1 is set and bits p up to p + length - 1 clear.
  uint64_t open = (bits << 1) & clear;
  uint64_t filled = bits;
  const int longest = gap - 1 < 62 ? gap - 1 : 62;
  for (int length = 1; length <= longest && open != 0; ++length) {
    // Where bit p + length is set, bits p up to p + length - 1 are a gap;
    // gaps do not overlap, so the subtraction borrows within each one.
    const uint64_t ends = open & (bits >> length);
    filled |= (ends << length) - ends;
    open &= clear >> length;
  }
  return filled;
}

template <typename Action>
void ForEachRun(const RowMask& mask, int joinGap, Action&& action) {
  // The run found so far, [first, end), is held back until the next one
  // starts too far away to join it.
  int first = -1;
  int end = 0;
  for (size_t word = 0; word < mask.size(); ++word) {
    uint64_t bits = mask[word] == 0 ? 0 : FillShortGaps(mask[word], joinGap);
    while (bits != 0) {
      const int start = std::countr_zero(bits);
      const uint64_t from = bits >> start;
      const int length = ~from == 0 ? 64 - start : std::countr_zero(~from);
      const int column = static_cast<int>(word) * 64 + start;
      if (first >= 0 && (column == end || column - end < joinGap)) {
        end = column + length;
      } else {
        if (first >= 0) action(first, end - 1);
        first = column;
        end = column + length;
      }
      bits = start + length == 64 ? 0 : bits & (~uint64_t{0} << (start + length));
    }
  }
  if (first >= 0) action(first, end - 1);
}

template <typename Action>
void ForEachColumn(const RowMask& mask, Action&& action) {
  for (size_t word = 0; word < mask.size(); ++word) {
    for (uint64_t bits = mask[word]; bits != 0; bits &= bits - 1) {
      action(static_cast<int>(word) * 64 + std::countr_zero(bits));
    }
  }
}

}  // namespace orbilux
