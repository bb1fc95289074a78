#include "picture/change_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace orbilux {
namespace {

RowMask MaskOf(std::initializer_list<int> columns) {
  RowMask mask{};
  for (const int c : columns) {
    // Column c is bit c % 64 of word c / 64, lowest bit first: 70 is bit 6 of word 1. The one must
    // be 64 bits wide, as shifting a 32-bit int by 32 or more is undefined.
    mask[static_cast<size_t>(c / 64)] |= uint64_t{1} << (c % 64);
  }
  return mask;
}

RowMask MaskOfRange(int first, int last) {
  RowMask mask{};
  for (int c = first; c <= last; ++c) mask[static_cast<size_t>(c / 64)] |= uint64_t{1} << (c % 64);
  return mask;
}

using Runs = std::vector<std::pair<int, int>>;

// Collects the runs as pairs of first and last column, both included.
Runs RunsOf(const RowMask& mask, int joinGap) {
  Runs runs;
  ForEachRun(mask, joinGap, [&](int first, int last) { runs.emplace_back(first, last); });
  return runs;
}

TEST(ForEachRun, FindsTheRunsOfSetBitsJoiningCloseOnes) {
  struct RunCase {
    const char* name;
    RowMask mask;
    int joinGap;
    Runs expected;
  };
  // Bits 60 to 63 of word 0 and bits 0 to 6 of word 1 must come out as one run.
  RowMask across = MaskOfRange(60, 70);
  across[5] = ~uint64_t{0};  // columns 320..383
  // Two runs join when the next one's first column minus the last column so far is at most
  // joinGap: 17 - 10 = 7 joins at 7, 18 - 10 = 8 does not. Because the distance is taken from the
  // latest column, 100 to 109 chains in steps of 3. With 1, only neighbouring columns join.
  const RunCase cases[] = {
      {"nothing", RowMask{}, 8, {}},
      {"one column", MaskOf({5}), 8, {{5, 5}}},
      {"the first and the last column", MaskOf({0, 639}), 8, {{0, 0}, {639, 639}}},
      {"a run across a word boundary", across, 1, {{60, 70}, {320, 383}}},
      {"a gap just below the join is joined", MaskOf({10, 17}), 7, {{10, 17}}},
      {"a gap of the join keeps two runs", MaskOf({10, 18}), 7, {{10, 10}, {18, 18}}},
      {"joins chain", MaskOf({100, 103, 106, 109, 200}), 3, {{100, 109}, {200, 200}}},
      {"every column", MaskOfRange(0, 639), 8, {{0, 639}}},
      {"joined over whole empty words", MaskOf({63, 200}), 200, {{63, 200}}},
      {"alternate columns, no joining", MaskOf({1, 3, 5}), 1, {{1, 1}, {3, 3}, {5, 5}}},
  };
  for (const RunCase& c : cases) {
    EXPECT_EQ(RunsOf(c.mask, c.joinGap), c.expected) << c.name;
    // Column by column, the runs without joining.
    std::vector<int> columns;
    ForEachColumn(c.mask, [&](int column) { columns.push_back(column); });
    std::vector<int> expected;
    // The expected columns come from joinGap 1 and not the case's own, since a joined run also
    // covers columns whose bits are clear.
    for (const auto& [first, last] : RunsOf(c.mask, 1)) {
      for (int column = first; column <= last; ++column) expected.push_back(column);
    }
    EXPECT_EQ(columns, expected) << c.name;
  }
}

// Column by column: the runs of set bits, a run joined to the one before
// it where fewer than `joinGap` clear columns lie between.
Runs RunsColumnByColumn(const RowMask& mask, int joinGap) {
  Runs runs;
  for (int column = 0; column < kPixelWidth; ++column) {
    if ((mask[static_cast<size_t>(column / 64)] >> (column % 64) & 1) == 0) continue;
    if (!runs.empty() && column - runs.back().second - 1 < joinGap) {
      runs.back().second = column;
    } else {
      runs.emplace_back(column, column);
    }
  }
  return runs;
}

// Sparse and dense masks, dashes and gaps of every length near the join,
// at word boundaries too.
TEST(ForEachRun, JoinsAsAColumnByColumnWalkDoes) {
  std::mt19937 random(28);
  for (int trial = 0; trial < 3000; ++trial) {
    RowMask mask{};
    const auto spacing = static_cast<unsigned>(2 + trial % 9);  // one column in 2 up to one in 10
    for (int column = 0; column < kPixelWidth; ++column) {
      if (random() % spacing != 0) continue;
      mask[static_cast<size_t>(column / 64)] |= uint64_t{1} << (column % 64);
    }
    for (const int joinGap : {1, 2, 4, 7, 63, 64, 65, 200}) {
      ASSERT_EQ(RunsOf(mask, joinGap), RunsColumnByColumn(mask, joinGap))
          << "trial " << trial << ", join " << joinGap;
    }
  }
}

class ChangeTrackerTest : public ::testing::Test {
 protected:
  // The first update reports every pixel as changed; doing it here leaves the tracker with an
  // all-zero picture to compare against.
  void SetUp() override { ASSERT_TRUE(tracker->Update(*picture)); }
  void Set(int x, int y, uint8_t colour) {
    (*picture)[static_cast<size_t>(y * kPixelWidth + x)] = colour;
  }

  std::unique_ptr<Page> picture = std::make_unique<Page>();
  std::unique_ptr<ChangeTracker> tracker = std::make_unique<ChangeTracker>();
};

TEST_F(ChangeTrackerTest, FirstPictureChangesEverything) {
  auto fresh = std::make_unique<ChangeTracker>();
  ASSERT_TRUE(fresh->Update(*picture));
  EXPECT_EQ(fresh->FirstRow(), 0);
  EXPECT_EQ(fresh->LastRow(), kPixelHeight - 1);
  EXPECT_EQ(fresh->FirstColumn(200), 0);
  EXPECT_EQ(fresh->LastColumn(200), kPixelWidth - 1);
  EXPECT_EQ(fresh->Changed(200), MaskOfRange(0, kPixelWidth - 1));
  EXPECT_EQ(fresh->Bounds(), (PixelRect{0, 0, kPixelWidth, kPixelHeight}));
}

TEST_F(ChangeTrackerTest, SamePictureChangesNothing) {
  EXPECT_FALSE(tracker->Update(*picture));
  EXPECT_FALSE(tracker->RowChanged(0));
  EXPECT_EQ(tracker->Changed(0), RowMask{});
  EXPECT_TRUE(tracker->Bounds().Empty());
}

// The rectangle is the smallest one around every change, wherever the
// changes are; Last() follows the picture.
TEST_F(ChangeTrackerTest, BoundsAreTheSmallestRectangleAroundTheChanges) {
  // expected is x, y, width and height. For the pixels at columns 600, 3 and 300 in rows 10, 20
  // and 15, the width is 600 - 3 + 1 = 598 and the height 20 - 10 + 1 = 11.
  const struct {
    const char* name;
    std::vector<std::array<int, 2>> pixels;
    PixelRect expected;
  } cases[] = {
      {"one pixel", {{5, 7}}, {5, 7, 1, 1}},
      {"the last pixel", {{639, 349}}, {639, 349, 1, 1}},
      {"the first pixel", {{0, 0}}, {0, 0, 1, 1}},
      {"two corners", {{639, 0}, {0, 349}}, {0, 0, 640, 350}},
      {"a row's ends of different rows", {{600, 10}, {3, 20}, {300, 15}}, {3, 10, 598, 11}},
      {"inside one group of eight", {{9, 4}, {14, 4}}, {9, 4, 6, 1}},
      {"far apart in one row", {{17, 30}, {630, 30}}, {17, 30, 614, 1}},
      {"across a 64-column word", {{63, 200}, {64, 201}}, {63, 200, 2, 2}},
  };
  // The cases share one tracker, so each must put its pixels back to 0 and update again before the
  // next begins.
  for (const auto& c : cases) {
    for (const auto& [x, y] : c.pixels) Set(x, y, 12);
    ASSERT_TRUE(tracker->Update(*picture)) << c.name;
    EXPECT_EQ(tracker->Bounds(), c.expected) << c.name;
    EXPECT_EQ(tracker->Last(), *picture) << c.name;
    // Changing back is a change of the same pixels.
    for (const auto& [x, y] : c.pixels) Set(x, y, 0);
    ASSERT_TRUE(tracker->Update(*picture)) << c.name;
    EXPECT_EQ(tracker->Bounds(), c.expected) << c.name;
    EXPECT_EQ(tracker->Last(), *picture) << c.name;
  }
}

TEST_F(ChangeTrackerTest, FindsEachChangedColumnExactly) {
  // Every byte position of an 8-byte word, and the edges of the 64-column
  // words, with colours that differ in the low and in the top bit.
  struct ColumnCase {
    int column;
    uint8_t colour;
  };
  const ColumnCase cases[] = {{0, 1},     {1, 15},  {2, 8},    {3, 2},      {4, 4},
                              {5, 9},     {6, 3},   {7, 0x80}, {8, 1},      {63, 7},
                              {64, 0x80}, {65, 12}, {127, 5},  {128, 6},    {319, 15},
                              {320, 1},   {575, 2}, {576, 3},  {638, 0xFF}, {639, 14}};
  for (const ColumnCase& c : cases) {
    Set(c.column, 100, c.colour);
    ASSERT_TRUE(tracker->Update(*picture)) << c.column;
    EXPECT_EQ(tracker->FirstRow(), 100) << c.column;
    EXPECT_EQ(tracker->LastRow(), 100) << c.column;
    // The whole mask is compared, so a neighbour wrongly marked along with the column fails too.
    EXPECT_EQ(tracker->Changed(100), MaskOf({c.column})) << c.column;
    EXPECT_EQ(tracker->FirstColumn(100), c.column);
    EXPECT_EQ(tracker->LastColumn(100), c.column);
    // Changing back is a change too.
    Set(c.column, 100, 0);
    ASSERT_TRUE(tracker->Update(*picture)) << c.column;
    EXPECT_EQ(tracker->Changed(100), MaskOf({c.column})) << c.column;
  }
  EXPECT_FALSE(tracker->Update(*picture));
}

TEST_F(ChangeTrackerTest, ReportsTheRowsAndColumnsThatChanged) {
  Set(5, 10, 4);
  Set(6, 10, 4);
  Set(600, 10, 9);
  Set(0, 349, 15);
  ASSERT_TRUE(tracker->Update(*picture));
  EXPECT_EQ(tracker->FirstRow(), 10);
  // The rows from first to last can include unchanged ones, such as 11 here, so code walking them
  // has to look at each row's mask or RowChanged().
  EXPECT_EQ(tracker->LastRow(), 349);
  EXPECT_EQ(tracker->Changed(10), MaskOf({5, 6, 600}));
  EXPECT_EQ(tracker->FirstColumn(10), 5);
  EXPECT_EQ(tracker->LastColumn(10), 600);
  EXPECT_FALSE(tracker->RowChanged(11));
  EXPECT_EQ(tracker->Changed(11), RowMask{});
  EXPECT_EQ(tracker->Changed(349), MaskOf({0}));
  // Only what differs from the picture before counts: 6 stays, 5 goes back.
  Set(5, 10, 0);
  Set(79, 10, 2);
  ASSERT_TRUE(tracker->Update(*picture));
  EXPECT_EQ(tracker->FirstRow(), 10);
  EXPECT_EQ(tracker->LastRow(), 10);
  EXPECT_EQ(tracker->Changed(10), MaskOf({5, 79}));
  EXPECT_FALSE(tracker->RowChanged(349));
  EXPECT_EQ(tracker->Changed(349), RowMask{}) << "a row that changed before and not now";
  // 79 - 5 + 1 = 75 columns; column 600 and row 349 changed in the update before and no longer
  // count.
  EXPECT_EQ(tracker->Bounds(), (PixelRect{5, 10, 75, 1}));
  EXPECT_FALSE(tracker->Update(*picture));
}

TEST_F(ChangeTrackerTest, ForgetAllRedrawsEverythingOnce) {
  tracker->ForgetAll();
  // The picture is the same as before, so without ForgetAll() this would return false, as the
  // second update below does.
  ASSERT_TRUE(tracker->Update(*picture));
  EXPECT_EQ(tracker->FirstRow(), 0);
  EXPECT_EQ(tracker->LastRow(), kPixelHeight - 1);
  EXPECT_EQ(tracker->Changed(7), MaskOfRange(0, kPixelWidth - 1));
  EXPECT_FALSE(tracker->Update(*picture));
}

}  // namespace
}  // namespace orbilux

namespace orbilux {
namespace {

// Taking the shown page by its row stamps and its log of writes finds
// exactly what comparing the whole page finds, through page flips, drawing
// on the page shown (whole rows, or some columns), more writes than the log
// holds, pictures of another kind in between and a forgetting: a random walk
// of them.
TEST(ChangeTrackerShownPage, FindsWhatTheWholeCompareFinds) {
  auto screen = std::make_unique<ScreenMemory>();
  auto byStamps = std::make_unique<ChangeTracker>();
  auto whole = std::make_unique<ChangeTracker>();
  auto other = std::make_unique<Page>();
  std::mt19937 random(5);
  const auto next = [&](int limit) {
    return static_cast<int>(random() % static_cast<uint32_t>(limit));
  };
  // A few rows of one page written, some of them with what they held: of
  // the whole width, or of some columns only (written as such).
  const auto write = [&](int page) {
    const int first = next(kPixelHeight);
    const int last = std::min(kPixelHeight - 1, first + next(40));
    const auto colour = static_cast<uint8_t>(next(3));
    const bool someColumns = next(2) == 0;
    const int left = someColumns ? next(kPixelWidth) : 0;
    const int right = someColumns ? std::min(kPixelWidth - 1, left + next(150)) : kPixelWidth - 1;
    for (int row = first; row <= last; ++row) {
      const int x = left + next(right - left + 1);
      screen->pages[static_cast<size_t>(page)][static_cast<size_t>(row * kPixelWidth + x)] = colour;
    }
    if (someColumns) {
      screen->MarkWritten(page, first, last, left, right);
    } else {
      screen->MarkWritten(page, first, last);
    }
  };
  for (int step = 0; step < 2000; ++step) {
    const int action = next(20);
    if (action < 8) {
      write(next(2));
    } else if (action == 17) {
      // A pixel of the page shown changed, then more writes than the log of
      // writes holds, none of them near it: the log no longer holds the
      // write of the pixel.
      const int page = screen->visiblePage & 1;
      const int x = next(kPixelWidth);
      const int y = next(kPixelHeight);
      uint8_t& pixel =
          screen->pages[static_cast<size_t>(page)][static_cast<size_t>(y * kPixelWidth + x)];
      pixel = pixel == 9 ? 10 : 9;
      screen->MarkWritten(page, y, y, x, x);
      for (uint32_t n = 0; n < kWriteLogSize; ++n) {
        const int row = (y + 1 + static_cast<int>(n) % (kPixelHeight - 1)) % kPixelHeight;
        screen->MarkWritten(page, row, row, (x + 320) % kPixelWidth, (x + 320) % kPixelWidth);
      }
    } else if (action < 15) {
      screen->visiblePage = static_cast<int16_t>(screen->visiblePage ^ 1);
    } else if (action == 15) {
      other->at(static_cast<size_t>(next(kPixelCount))) = 7;
      byStamps->Update(*other);
      whole->Update(*other);
      continue;
    } else if (action == 16) {
      byStamps->ForgetAll();
      whole->ForgetAll();
    }
    const bool changedByStamps = byStamps->UpdateShownPage(*screen);
    const bool changedWhole = whole->Update(screen->ShownPage());
    ASSERT_EQ(changedByStamps, changedWhole) << "step " << step;
    ASSERT_EQ(byStamps->Bounds(), whole->Bounds()) << "step " << step;
    for (int row = 0; row < kPixelHeight; ++row) {
      ASSERT_EQ(byStamps->Changed(row), whole->Changed(row)) << "step " << step << ", row " << row;
    }
    ASSERT_EQ(byStamps->Last(), whole->Last()) << "step " << step;
  }
}

}  // namespace
}  // namespace orbilux
