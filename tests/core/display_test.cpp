/*
 * Checks line drawing on two display pages and the frame rate readout. DrawSegments sends lines to
 * a recording service and notes them in the active page's erase list, from which EraseActivePage
 * later repeats them in colour 0. The recorder keeps the calls as text, so their order is tested
 * as well as their values. The readout tests feed tick counts in directly or through the
 * recorder's queued ticks.
 */
#include <gtest/gtest.h>

#include "display/frame_rate.h"
#include "display/page_drawing.h"
#include "recording_services.h"

namespace orbilux {
namespace {

using testing::RecordingServices;

// Two segments: 0 from point 0 to point 1, 1 from point 1 to point 2.
struct TwoSegments {
  // Point i lies at column 10 + 10i and row 11 + 10i. The six numbers differ, so a swapped point
  // or axis shows up in the recorded calls.
  ModelState model;
  PointIndex points;
  ScreenPoints screen;
  TwoSegments() {
    model.segmentCount = 2;
    model.SegmentTable[0].colour = 7;
    model.SegmentTable[1].colour = 12;
    points.SegStart[0] = 0;
    points.SegEnd[0] = 1;
    points.SegStart[1] = 1;
    points.SegEnd[1] = 2;
    screen.ScreenX = {10, 20, 30};
    screen.ScreenY = {11, 21, 31};
  }
};

TEST(DrawSegments, DrawsEndPointFirstAndRecordsEachLineInTheActivePagesList) {
  TwoSegments craft;
  PagePair pages;
  // Page 1 is not the default target of the other tests here, so a list picked without regard to
  // activePage would fail.
  pages.activePage = 1;
  RecordingServices services;
  DrawSegments(craft.model, craft.points, craft.screen, pages, services);
  EXPECT_EQ(services.calls,
            (std::vector<std::string>{"First 20 21", "Second 10 11", "DrawLine 7 -1 0",
                                      "First 30 31", "Second 20 21", "DrawLine 12 -1 0"}));
  const EraseList& list = pages.lists[1];
  ASSERT_EQ(list.lineCount, 2);
  EXPECT_EQ(list.firstX[0], 20);
  EXPECT_EQ(list.firstY[0], 21);
  EXPECT_EQ(list.secondX[0], 10);
  EXPECT_EQ(list.secondY[0], 11);
  EXPECT_EQ(pages.lists[0].lineCount, 0);  // the other page's list is untouched

  // The erase of page 1 draws the same points in the same order in colour 0;
  // page 0's erase draws nothing.
  RecordingServices erase;
  EraseActivePage(pages, erase);
  EXPECT_EQ(erase.calls,
            (std::vector<std::string>{"First 20 21", "Second 10 11", "DrawLine 0 -1 0",
                                      "First 30 31", "Second 20 21", "DrawLine 0 -1 0"}));
  pages.activePage = 0;
  RecordingServices none;
  EraseActivePage(pages, none);
  EXPECT_TRUE(none.calls.empty());
}

TEST(DrawSegments, SkipsSegmentsWithAHiddenEnd) {
  struct Row {
    int32_t column0, column1, column2;
    int16_t lineCount;
  };
  // Only the column marks a hidden point; a shown point at column -1 counts
  // as hidden too.
  for (const Row& row :
       {Row{-1, 20, 30, 1}, Row{10, -1, 30, 0}, Row{10, 20, -1, 1}, Row{-1, -1, -1, 0}}) {
    TwoSegments craft;
    craft.screen.ScreenX[0] = row.column0;
    craft.screen.ScreenX[1] = row.column1;
    craft.screen.ScreenX[2] = row.column2;
    PagePair pages;
    // A stale count from an earlier frame: drawing must start the list anew, not append to the 9.
    pages.lists[0].lineCount = 9;
    RecordingServices services;
    DrawSegments(craft.model, craft.points, craft.screen, pages, services);
    EXPECT_EQ(pages.lists[0].lineCount, row.lineCount);
    EXPECT_EQ(services.Matching("DrawLine").size(), static_cast<size_t>(row.lineCount));
  }
}

TEST(FrameRate, ReadoutTexts) {
  struct Row {
    int16_t ticks;
    const char* text;
  };
  // The rate is 364 / ticks, which is 20 frames at 18.2 ticks a second, cut to two decimals: 364 /
  // 255 = 1.427 gives "1.42". Below 2 ticks the text is the fixed ">182".
  for (const Row& row : {Row{2, "182.00  "}, Row{5, "72.80  "}, Row{18, "20.22  "},
                         Row{20, "18.20  "}, Row{33, "11.03  "}, Row{36, "10.11  "},
                         Row{255, "1.42  "}, Row{1, ">182  "}, Row{0, ">182  "}}) {
    EXPECT_EQ(RateText(row.ticks).View(), row.text) << "ticks " << row.ticks;
    EXPECT_GE(RateText(row.ticks).Size(), 6u);
    EXPECT_LE(RateText(row.ticks).Size(), 8u);
  }
}

TEST(FrameRate, DecimalTextHasASignPlace) {
  EXPECT_EQ(DecimalText(0).View(), " 0");
  EXPECT_EQ(DecimalText(42).View(), " 42");
  EXPECT_EQ(DecimalText(-7).View(), "-7");
  // Written as a subtraction because 2147483648 does not fit an int. This value has no positive
  // counterpart in 32 bits, so formatting it by plain negation would overflow.
  EXPECT_EQ(DecimalText(-2147483647 - 1).View(), "-2147483648");
}

TEST(FrameRate, BatchAcrossTheTickByteWrapAndTheSecondRead) {
  RecordingServices services;
  // The tick byte wraps at 256: from 250 to 14 is 14 - 250 + 256 = 20 ticks, hence 18.20.
  services.ticks = {14, 15};
  ReadoutState readout;
  readout.batchStartTick = 250;
  readout.frameInBatch = 20;
  UpdateFrameRate(readout, services);
  EXPECT_EQ(readout.StatusText.View(), "18.20  ");
  EXPECT_EQ(readout.frameInBatch, 0);
  EXPECT_EQ(readout.batchStartTick, 15);  // the second read starts the next batch
}

}  // namespace
}  // namespace orbilux
