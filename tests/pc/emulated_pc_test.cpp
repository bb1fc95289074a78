#include "platform/pc/emulated_pc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "allocation_counter.h"
#include "fake_host.h"
#include "platform/pc/font.h"
#include "platform/pc/line_raster.h"

namespace orbilux {
namespace {

using testing::FakeHost;

constexpr int64_t kStart = 5'000'000'000;  // the host's clock has its own origin

class PcTest : public ::testing::Test {
 protected:
  explicit PcTest(PcSettings settings = {}) {
    host.now = kStart;
    pc = std::make_unique<EmulatedPc>(host, settings);
  }

  const ScreenMemory& Screen() const { return pc->Screen(); }
  std::string Row(int row) const {
    std::string text;
    for (int column = 1; column <= kTextColumns; ++column) {
      text += static_cast<char>(Screen().Cell(row, column).character);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::pair<int, int> Cursor() const { return {Screen().cursorRow, Screen().cursorColumn}; }
  bool PageBlank(int page) const {
    const Page& p = Screen().pages[static_cast<size_t>(page)];
    return std::all_of(p.begin(), p.end(), [](uint8_t pixel) { return pixel == 0; });
  }
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int16_t colour) {
    pc->SetLineFirstPoint(x0, y0);
    pc->SetLineSecondPoint(x1, y1);
    pc->DrawLine(colour, -1, 0);
  }
  uint8_t Pixel(int page, int x, int y) const {
    return Screen().pages[static_cast<size_t>(page)][static_cast<size_t>(y * kPixelWidth + x)];
  }

  FakeHost host;
  std::unique_ptr<EmulatedPc> pc;
};

// --- Screens -------------------------------------------------------------------

TEST_F(PcTest, EnteringAModeClearsBothPagesAndTheText) {
  pc->PrintText("title", true);
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  EXPECT_EQ(Screen().mode, ScreenMode::Graphics);
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  Line(0, 0, 639, 349, 12);
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  Line(0, 349, 639, 0, 10);
  pc->SelectScreen(ScreenMode::Text, 0, 0);
  EXPECT_TRUE(PageBlank(0));
  EXPECT_TRUE(PageBlank(1));
  pc->PrintText("bye", false);
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  EXPECT_EQ(Row(1), "");
}

TEST_F(PcTest, SelectingTheModeInForceOnlyChangesPages) {
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  Line(10, 10, 20, 10, 12);
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  EXPECT_EQ(Screen().activePage, 0);
  EXPECT_EQ(Screen().visiblePage, 1);
  EXPECT_EQ(Pixel(1, 15, 10), 12);
  Line(10, 20, 20, 20, 9);
  EXPECT_EQ(Pixel(0, 15, 20), 9);
  EXPECT_EQ(Pixel(1, 15, 20), 0);
  EXPECT_EQ(&Screen().ShownPage(), &Screen().pages[1]);

  // Text mode keeps its cells the same way; the pages given are only noted.
  pc->SelectScreen(ScreenMode::Text, 0, 0);
  pc->PrintText("kept", false);
  pc->SelectScreen(ScreenMode::Text, 1, 1);
  EXPECT_EQ(Row(1), "kept");
  EXPECT_EQ(Screen().activePage, 1);
  pc->PrintText("!", false);
  EXPECT_EQ(Row(1), "kept!");
}

TEST_F(PcTest, TextClearLeavesRow25AndUsesTheTextColour) {
  for (int16_t row = 1; row <= 25; ++row) {
    pc->LocateCursor(row, 1);
    pc->PrintText("row " + std::to_string(row), false);
  }
  pc->SetTextColour(14);
  pc->ClearScreen();
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(Row(row), "") << row;
    EXPECT_EQ(Screen().Cell(row, 1).attribute, 0x0E) << row;
  }
  EXPECT_EQ(Row(25), "row 25");
  EXPECT_EQ(Screen().Cell(25, 1).attribute, 0x07);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(PcTest, GraphicsClearBlanksTheTop24RowsOfTheActivePage) {
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  for (int y : {0, 335, 336, 349}) Line(0, y, 639, y, 7);
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  Line(0, 0, 639, 0, 7);
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  pc->LocateCursor(9, 9);
  pc->ClearScreen();
  EXPECT_EQ(Pixel(1, 100, 0), 0);
  EXPECT_EQ(Pixel(1, 100, 335), 0);
  EXPECT_EQ(Pixel(1, 100, 336), 7);
  EXPECT_EQ(Pixel(1, 100, 349), 7);
  EXPECT_EQ(Pixel(0, 100, 0), 7);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

// --- Text and cursor ----------------------------------------------------------

TEST_F(PcTest, CursorMovesPastTextAndWrapsAtColumn80) {
  const std::string full(80, 'x');
  struct Case {
    int16_t row, column;
    std::string text;
    bool lineEnd;
    int endRow, endColumn;
  };
  const Case cases[] = {
      {1, 1, "abc", false, 1, 4},      {1, 1, "abc", true, 2, 1},  {3, 1, full, false, 4, 1},
      {3, 1, full, true, 4, 1},  // the wrap was the line end
      {3, 1, full + "y", false, 4, 2}, {5, 79, "xy", false, 6, 1}, {5, 79, "xyz", true, 7, 1},
      {7, 5, "", true, 8, 1},          {7, 5, "", false, 7, 5},    {23, 1, "last", true, 24, 1},
  };
  for (const Case& c : cases) {
    pc->ClearScreen();
    pc->LocateCursor(c.row, c.column);
    pc->PrintText(c.text, c.lineEnd);
    EXPECT_EQ(Cursor(), std::make_pair(c.endRow, c.endColumn)) << c.text << " at " << c.row;
  }
  // Where the last case put its characters, and in which colour.
  pc->ClearScreen();
  pc->SetTextColour(0x2B);  // only the low four bits count
  pc->LocateCursor(5, 79);
  pc->PrintText("xyz", false);
  EXPECT_EQ(Row(5), std::string(78, ' ') + "xy");
  EXPECT_EQ(Row(6), "z");
  EXPECT_EQ(Screen().Cell(6, 1).attribute, 0x0B);
}

TEST_F(PcTest, LocateCursorClampsToTheScreen) {
  struct Case {
    int16_t row, column;
    int wantRow, wantColumn;
  };
  for (const Case& c :
       {Case{1, 1, 1, 1}, Case{25, 80, 25, 80}, Case{0, 0, 1, 1}, Case{26, 81, 25, 80},
        Case{-5, 40, 1, 40}, Case{12, -32768, 12, 1}, Case{32767, 7, 25, 7}}) {
    pc->LocateCursor(c.row, c.column);
    EXPECT_EQ(Cursor(), std::make_pair(c.wantRow, c.wantColumn)) << c.row << "," << c.column;
  }
}

TEST_F(PcTest, GoingBelowRow24ScrollsRows1To24) {
  for (int16_t row = 1; row <= 25; ++row) {
    pc->LocateCursor(row, 1);
    pc->PrintText("row " + std::to_string(row), false);
  }
  pc->LocateCursor(24, 1);
  pc->PrintText("new", true);
  EXPECT_EQ(Row(1), "row 2");
  EXPECT_EQ(Row(22), "row 23");
  EXPECT_EQ(Row(23), "new 24");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Row(25), "row 25");
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
}

TEST_F(PcTest, TheTitleScreenNeverScrolls) {
  pc->ClearScreen();
  for (int row = 1; row <= 23; ++row) pc->PrintText("line " + std::to_string(row), true);
  EXPECT_EQ(Row(1), "line 1");
  EXPECT_EQ(Row(23), "line 23");
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
}

// Where character `character` sits in cell (row, column) of `page`, white on black.
void ExpectCell(const ScreenMemory& screen, int page, int row, int column, uint8_t character) {
  const Glyph& glyph = kFont8x14[character];
  const Page& p = screen.pages[static_cast<size_t>(page)];
  for (int line = 0; line < kCellHeight; ++line) {
    for (int bit = 0; bit < kCellWidth; ++bit) {
      const int x = (column - 1) * kCellWidth + bit;
      const int y = (row - 1) * kCellHeight + line;
      const bool lit = (glyph[static_cast<size_t>(line)] & (0x80 >> bit)) != 0;
      EXPECT_EQ(p[static_cast<size_t>(y * kPixelWidth + x)], lit ? 15 : 0)
          << character << " at " << x << "," << y;
    }
  }
}

TEST_F(PcTest, GraphicsTextIsWhiteOnBlackWhateverTheTextColour) {
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  for (int y = 14; y < 28; ++y) Line(0, y, 639, y, 4);  // the cells' former contents
  pc->SetTextColour(4);
  pc->LocateCursor(2, 3);
  const uint64_t before = pc->Counters().pixelsWritten;
  pc->PrintText("AB", true);
  ExpectCell(Screen(), 1, 2, 3, 'A');
  ExpectCell(Screen(), 1, 2, 4, 'B');
  EXPECT_EQ(Pixel(1, 8, 20), 4);   // the cell before is untouched
  EXPECT_EQ(Pixel(1, 40, 20), 4);  // and the one after
  EXPECT_TRUE(PageBlank(0));
  EXPECT_EQ(pc->Counters().pixelsWritten - before, 2u * kCellWidth * kCellHeight);
  EXPECT_EQ(Cursor(), std::make_pair(3, 1));
  EXPECT_EQ(Row(2), "");  // the text cells are not written in the graphics mode
}

TEST_F(PcTest, GraphicsTextWrapsButDoesNotScroll) {
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  pc->LocateCursor(23, 1);
  pc->PrintText("top", false);
  pc->LocateCursor(24, 80);
  pc->PrintText("XY", true);
  ExpectCell(Screen(), 0, 24, 80, 'X');
  ExpectCell(Screen(), 0, 24, 1, 'Y');
  ExpectCell(Screen(), 0, 23, 1, 't');  // nothing moved up
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
}

// The page remembers what was printed where, until the page is cleared: on
// the active page only, and a mode switch forgets both pages' text.
TEST_F(PcTest, GraphicsPagesRememberTheTextPrintedOnThem) {
  const auto printed = [&](int page, int row, int column) {
    return Screen().pageText[static_cast<size_t>(page)][ScreenMemory::CellIndex(row, column)];
  };
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  pc->PrintText("72.80  ", false);
  pc->LocateCursor(25, 2);
  pc->PrintText("Z", false);
  EXPECT_EQ(printed(1, 1, 1), '7');
  EXPECT_EQ(printed(1, 1, 5), '0');
  EXPECT_EQ(printed(1, 1, 7), ' ');
  EXPECT_EQ(printed(1, 1, 8), kNoText);
  EXPECT_EQ(printed(1, 25, 2), 'Z');
  EXPECT_EQ(printed(0, 1, 1), kNoText);

  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  EXPECT_EQ(Screen().ShownPageText()[0], '7');
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  pc->ClearScreen();
  EXPECT_EQ(printed(1, 1, 1), kNoText);
  EXPECT_EQ(printed(1, 25, 2), 'Z');  // row 25 is not cleared

  pc->SelectScreen(ScreenMode::Text, 0, 0);
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  EXPECT_EQ(printed(1, 25, 2), kNoText);
}

// --- Lines ------------------------------------------------------------------

TEST_F(PcTest, DrawLineGoesToTheActivePageInGraphicsOnly) {
  Line(0, 0, 639, 349, 15);
  EXPECT_TRUE(PageBlank(0));
  EXPECT_TRUE(PageBlank(1));
  EXPECT_EQ(pc->Counters().pixelsWritten, 0u);

  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  Line(-100, 20, 2000, 300, 0x1C);  // colours are four bits
  auto expected = std::make_unique<Page>();
  const uint32_t written = DrawClippedLine(*expected, -100, 20, 2000, 300, 0x0C);
  EXPECT_EQ(Screen().pages[1], *expected);
  EXPECT_TRUE(PageBlank(0));
  EXPECT_EQ(pc->Counters().pixelsWritten, written);

  // The points stay set: drawing again in colour 0 erases the same pixels.
  pc->DrawLine(0, -1, 0);
  EXPECT_TRUE(PageBlank(1));
  EXPECT_EQ(pc->Counters().pixelsWritten, 2u * written);
}

TEST_F(PcTest, DrawLineHonoursTheStyle) {
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  pc->SetLineFirstPoint(0, 5);
  pc->SetLineSecondPoint(31, 5);
  pc->DrawLine(9, static_cast<int16_t>(0xF000), 0);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(Pixel(0, x, 5), x % 16 < 4 ? 9 : 0) << x;
  EXPECT_EQ(pc->Counters().pixelsWritten, 8u);
}

// --- Keyboard -----------------------------------------------------------------

TEST_F(PcTest, ReadKeyWaitGivesTheCharacterOrNul) {
  struct Case {
    KeyText key;
    char want;
  };
  for (const Case& c :
       {Case{KeyText::Char('q'), 'q'}, Case{KeyText::Char('\r'), '\r'},
        Case{KeyText::Extended(scan::kUp), '\0'}, Case{KeyText::Extended(scan::kF1), '\0'}}) {
    host.typedOnWait.push_back(c.key);
    EXPECT_EQ(pc->ReadKeyWait(1), c.want);
    EXPECT_TRUE(pc->Keys().Empty());
  }
  EXPECT_EQ(host.waits, 4);
  EXPECT_EQ(host.presents, 4);  // the screen is shown before each wait
}

TEST_F(PcTest, ReadKeyWaitTakesAQueuedKeyWithoutWaiting) {
  pc->Keys().Push(KeyText::Char('a'));
  host.arriving.push_back(KeyText::Char('b'));
  EXPECT_EQ(pc->ReadKeyWait(1), 'a');
  EXPECT_EQ(pc->ReadKeyWait(1), 'b');  // arrived meanwhile: found by polling
  EXPECT_EQ(host.waits, 0);
  EXPECT_EQ(host.presents, 0);
}

TEST_F(PcTest, ReadKeyWaitGivesNulWhenTheUserEndsTheWait) {
  EXPECT_EQ(pc->ReadKeyWait(1), '\0');
  EXPECT_EQ(host.waits, 1);
  EXPECT_EQ(host.presents, 1);
  EXPECT_TRUE(pc->Keys().Empty());
}

TEST_F(PcTest, ReadKeyNoWaitGivesQueuedKeysInOrder) {
  EXPECT_EQ(pc->ReadKeyNoWait(), KeyText::None());
  pc->Keys().Push(KeyText::Char('f'));
  host.arriving = {KeyText::Extended(scan::kLeft), KeyText::Char('5')};
  EXPECT_EQ(pc->ReadKeyNoWait().View(), "f");
  EXPECT_EQ(pc->ReadKeyNoWait().View(), std::string_view("\0K", 2));
  EXPECT_EQ(pc->ReadKeyNoWait().View(), "5");
  EXPECT_EQ(pc->ReadKeyNoWait().View(), "");
  EXPECT_EQ(host.waits, 0);
}

TEST_F(PcTest, TypeAheadHoldsFifteenKeys) {
  for (int n = 0; n < 20; ++n) host.arriving.push_back(KeyText::Char(static_cast<char>('a' + n)));
  for (int n = 0; n < 15; ++n)
    EXPECT_EQ(pc->ReadKeyNoWait(), KeyText::Char(static_cast<char>('a' + n)));
  EXPECT_EQ(pc->ReadKeyNoWait(), KeyText::None());
}

// --- Timer ------------------------------------------------------------------

TEST(TicksSince, CountsTimerTicksExactly) {
  constexpr int64_t kSecond = 1'000'000'000;
  struct Case {
    int64_t nanos;
    uint64_t ticks;
  };
  const Case cases[] = {
      {0, 0},
      {-kSecond, 0},                 // a clock that went back counts nothing
      {kSecond, 18},                 // 1193182 / 65536 = 18.2
      {3600 * kSecond, 65543},       // an hour
      {86400 * kSecond, 1573042},    // a day
      {14'060'902'696, 256},         // the first instant of tick 256
      {14'060'902'695, 255},         // the nanosecond before it
      {INT64_MAX, 167'925'437'830},  // no overflow at the far end
  };
  for (const Case& c : cases) EXPECT_EQ(TicksSince(c.nanos), c.ticks) << c.nanos;
}

TEST_F(PcTest, TickByteIsTheLowByteOfTicksSinceStart) {
  struct Case {
    int64_t elapsed;
    uint8_t tickByte;
  };
  for (const Case& c : {Case{0, 0}, Case{1'000'000'000, 18}, Case{3'600'000'000'000, 65543 & 0xFF},
                        Case{14'060'902'695, 255}, Case{14'060'902'696, 0}}) {
    host.now = kStart + c.elapsed;
    EXPECT_EQ(pc->ReadTickByte(), c.tickByte) << c.elapsed;
  }
}

// --- Vertical retrace -------------------------------------------------------

class RetraceTest : public PcTest {
 protected:
  RetraceTest() : PcTest(PcSettings{50.0, false}) {}  // a retrace every 20 ms
  static constexpr int64_t kMs = 1'000'000;
};

TEST_F(RetraceTest, EachCallSleepsToTheNextRetrace) {
  for (int k = 1; k <= 5; ++k) {
    EXPECT_TRUE(pc->InVerticalRetrace());
    host.now += 3 * kMs;  // a quick frame
  }
  EXPECT_EQ(host.sleeps,
            (std::vector<int64_t>{kStart + 20 * kMs, kStart + 40 * kMs, kStart + 60 * kMs,
                                  kStart + 80 * kMs, kStart + 100 * kMs}));
  EXPECT_EQ(host.presents, 0);  // nothing new to show
  EXPECT_EQ(pc->Counters().retraces, 5u);
  EXPECT_EQ(pc->Counters().missedRetraces, 0u);
}

TEST_F(RetraceTest, ALongFrameTakesTheLatestRetraceAtOnce) {
  pc->InVerticalRetrace();       // retrace 1, at 20 ms
  host.now = kStart + 85 * kMs;  // retraces 2, 3 and 4 fall due meanwhile
  EXPECT_TRUE(pc->InVerticalRetrace());
  EXPECT_EQ(host.sleeps.size(), 1u);
  EXPECT_EQ(pc->Counters().missedRetraces, 2u);
  pc->InVerticalRetrace();
  EXPECT_EQ(host.sleeps.back(), kStart + 100 * kMs);  // retrace 5, no catching up
  EXPECT_EQ(pc->Counters().retraces, 3u);
}

TEST_F(RetraceTest, AFrameEndingJustBeforeARetraceTakesTheOneBefore) {
  pc->InVerticalRetrace();           // retrace 1
  host.now = kStart + 80 * kMs - 1;  // retrace 4 is 1 ns away
  pc->InVerticalRetrace();           // takes 3, misses 2
  EXPECT_EQ(pc->Counters().missedRetraces, 1u);
  pc->InVerticalRetrace();
  EXPECT_EQ(host.sleeps.back(), kStart + 80 * kMs);
}

TEST_F(RetraceTest, ARetraceDueNowIsTakenWithoutSleeping) {
  host.now = kStart + 20 * kMs;
  pc->InVerticalRetrace();
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_EQ(pc->Counters().missedRetraces, 0u);
  pc->InVerticalRetrace();
  EXPECT_EQ(host.sleeps, (std::vector<int64_t>{kStart + 40 * kMs}));
}

TEST_F(RetraceTest, APageFlipIsShownAtOnceAndAModeSwitchAtTheNextRetrace) {
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  EXPECT_EQ(host.presents, 0);
  pc->InVerticalRetrace();
  EXPECT_EQ(host.presents, 1);
  EXPECT_EQ(host.presentedMode, ScreenMode::Graphics);
  EXPECT_EQ(host.presentedPage, 0);
  pc->InVerticalRetrace();
  EXPECT_EQ(host.presents, 1);
  host.now += 3 * kMs;
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);  // the page drawn last frame
  EXPECT_EQ(host.presents, 2);
  EXPECT_EQ(host.presentedPage, 1);
  pc->SelectScreen(ScreenMode::Graphics, 1, 1);  // the same page shown: nothing new
  EXPECT_EQ(host.presents, 2);
  EXPECT_EQ(pc->Counters().presents, 2u);
}

TEST_F(RetraceTest, RetracesWhileThePromptWaitsBelongToNoFrame) {
  host.waitTakes = 1000 * kMs;  // fifty retraces pass at the prompt
  host.typedOnWait.push_back(KeyText::Char('x'));
  EXPECT_EQ(pc->ReadKeyWait(1), 'x');
  pc->InVerticalRetrace();
  EXPECT_EQ(host.sleeps, (std::vector<int64_t>{kStart + 1020 * kMs}));
  EXPECT_EQ(pc->Counters().missedRetraces, 0u);
}

TEST_F(RetraceTest, KeysTypedDuringTheWaitAreQueued) {
  host.arriving.push_back(KeyText::Char('f'));
  pc->InVerticalRetrace();
  EXPECT_EQ(pc->Keys().Size(), 1u);
}

TEST(RetraceTimes, AreWholeNanosecondsAtAnyRate) {
  struct Case {
    double hz;
    std::vector<int64_t> due;  // retraces 1, 2, 3 after start
  };
  const Case cases[] = {
      {70.0, {14'285'714, 28'571'428, 42'857'142}},
      {70.09, {14'267'370, 28'534'741, 42'802'111}},
      {59.70, {16'750'418, 33'500'837, 50'251'256}},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.now = kStart;
    auto pc = std::make_unique<EmulatedPc>(host, PcSettings{c.hz, false});
    for (int k = 0; k < 3; ++k) pc->InVerticalRetrace();
    for (int64_t& due : host.sleeps) due -= kStart;
    EXPECT_EQ(host.sleeps, c.due) << c.hz;
  }
}

// After frames of any length the next sleep is to the first retrace due
// after the end of the frame, and every retrace in between counts as missed.
TEST(RetraceTimes, SkipToTheFirstRetraceDueAfterTheFrame) {
  constexpr double kHz = 70.09;
  const auto dueTime = [](uint64_t k) {  // k x 10^9 / 70.09 s, in whole ns
    return static_cast<int64_t>(k * 100'000'000'000ull / 7'009ull);
  };
  FakeHost host;
  auto pc = std::make_unique<EmulatedPc>(host, PcSettings{kHz, false});
  std::mt19937_64 random(5);
  std::uniform_int_distribution<int64_t> quickFrame(0, 20'000'000);
  std::uniform_int_distribution<int64_t> slowFrame(0, 200'000'000);
  uint64_t seen = 0;
  uint64_t missed = 0;
  int slept = 0;
  for (int n = 0; n < 500; ++n) {
    host.now += n % 2 == 0 ? quickFrame(random) : slowFrame(random);
    host.sleeps.clear();
    uint64_t latest = 0;
    while (dueTime(latest + 1) <= host.now) ++latest;  // slow and plain on purpose
    pc->InVerticalRetrace();
    if (latest <= seen) {
      ASSERT_EQ(host.sleeps, (std::vector<int64_t>{dueTime(seen + 1)})) << n;
      ++seen;
      ++slept;
    } else {
      ASSERT_TRUE(host.sleeps.empty()) << n;
      missed += latest - seen - 1;
      seen = latest;
    }
    ASSERT_EQ(pc->Counters().missedRetraces, missed) << n;
  }
  EXPECT_GT(slept, 50);  // both kinds of frame were met
  EXPECT_GT(missed, 50u);
}

TEST(RetraceTimes, UncappedNeverSleeps) {
  FakeHost host;
  auto pc = std::make_unique<EmulatedPc>(host, PcSettings{70.0, true});
  for (int n = 0; n < 100; ++n) EXPECT_TRUE(pc->InVerticalRetrace());
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_EQ(pc->Counters().retraces, 100u);
  EXPECT_EQ(pc->Counters().missedRetraces, 0u);
}

// --- DemoState end and allocation ------------------------------------------------

TEST_F(PcTest, EndProgramMarksTheEndAndShowsTheScreenOnce) {
  pc->SelectScreen(ScreenMode::Text, 0, 0);
  pc->PrintText("See ya later!", true);
  EXPECT_FALSE(pc->Ended());
  pc->EndProgram();
  pc->EndProgram();
  EXPECT_TRUE(pc->Ended());
  EXPECT_EQ(host.presents, 1);
  EXPECT_EQ(host.presentedMode, ScreenMode::Text);
}

TEST_F(PcTest, ServicesDoNotAllocate) {
  host.typedOnWait.push_back(KeyText::Char('x'));
  host.arriving.push_back(KeyText::Extended(scan::kDown));
  host.sleeps.reserve(64);  // the fake's own record must not count
  testing::AllocationCounter counter;
  pc->SetTextColour(15);
  pc->ClearScreen();
  pc->PrintText("Orbilux v.1b", true);
  pc->ReadKeyWait(1);
  for (int16_t frame = 0; frame < 30; ++frame) {
    pc->SelectScreen(ScreenMode::Graphics, static_cast<int16_t>(frame & 1),
                     static_cast<int16_t>(1 - (frame & 1)));
    pc->InVerticalRetrace();
    pc->LocateCursor(1, 1);
    pc->PrintText(" 70", true);
    Line(-5000, frame, 7000, 300 - frame, 3);
    pc->ReadKeyNoWait();
  }
  pc->ReadTickByte();
  pc->SelectScreen(ScreenMode::Text, 0, 0);
  pc->EndProgram();
  EXPECT_EQ(counter.Count(), 0);
}

}  // namespace
}  // namespace orbilux
