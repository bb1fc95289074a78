#include "platform/window/presenter.h"

#include <gtest/gtest.h>

#include <memory>

namespace orbilux {
namespace {

class ChangeTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tracker->Update(*picture)); }
  void Set(int x, int y, uint8_t colour) {
    (*picture)[static_cast<size_t>(y * kPictureWidth + x)] = colour;
  }

  std::unique_ptr<Picture> picture = std::make_unique<Picture>();
  std::unique_ptr<ChangeTracker> tracker = std::make_unique<ChangeTracker>();
};

TEST_F(ChangeTrackerTest, FirstPictureChangesEverything) {
  auto fresh = std::make_unique<ChangeTracker>();
  ASSERT_TRUE(fresh->Update(*picture));
  EXPECT_EQ(fresh->FirstRow(), 0);
  EXPECT_EQ(fresh->LastRow(), kPictureHeight - 1);
  EXPECT_EQ(fresh->FirstColumn(200), 0);
  EXPECT_EQ(fresh->LastColumn(200), kPictureWidth - 1);
  EXPECT_EQ(fresh->Chunks(200), 0xFFFF);
}

TEST_F(ChangeTrackerTest, SamePictureChangesNothing) {
  EXPECT_FALSE(tracker->Update(*picture));
  EXPECT_FALSE(tracker->RowChanged(0));
}

TEST_F(ChangeTrackerTest, ReportsTheRowsAndColumnSpansThatChanged) {
  Set(5, 10, 4);
  Set(600, 10, 9);
  Set(0, 349, 15);
  ASSERT_TRUE(tracker->Update(*picture));
  EXPECT_EQ(tracker->FirstRow(), 10);
  EXPECT_EQ(tracker->LastRow(), 349);
  EXPECT_EQ(tracker->FirstColumn(10), 5);
  EXPECT_EQ(tracker->LastColumn(10), 600);
  EXPECT_FALSE(tracker->RowChanged(11));
  EXPECT_EQ(tracker->FirstColumn(349), 0);
  EXPECT_EQ(tracker->LastColumn(349), 0);
  // Columns 5 and 600 lie in chunks 0 and 15 of 40 pixels.
  EXPECT_EQ(tracker->Chunks(10), 0x8001);
  EXPECT_EQ(tracker->Chunks(11), 0);
  EXPECT_EQ(tracker->Chunks(349), 0x0001);
  // Changing back is a change too; then it settles.
  Set(5, 10, 0);
  Set(79, 10, 2);
  Set(80, 10, 2);
  ASSERT_TRUE(tracker->Update(*picture));
  EXPECT_EQ(tracker->FirstRow(), 10);
  EXPECT_EQ(tracker->LastRow(), 10);
  EXPECT_EQ(tracker->Chunks(10), 0b111);
  EXPECT_EQ(tracker->LastColumn(10), 80);
  EXPECT_FALSE(tracker->Update(*picture));
}

TEST_F(ChangeTrackerTest, ForgetAllRedrawsEverythingOnce) {
  tracker->ForgetAll();
  ASSERT_TRUE(tracker->Update(*picture));
  EXPECT_EQ(tracker->FirstRow(), 0);
  EXPECT_EQ(tracker->LastRow(), kPictureHeight - 1);
  EXPECT_FALSE(tracker->Update(*picture));
}

}  // namespace
}  // namespace orbilux
