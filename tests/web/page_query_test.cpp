/*
 * Checks how ReadPageQuery turns a page's search string and the display's rate in hertz into a
 * run's settings, plus a text of problems for values it refuses. Most tests are tables in which a
 * row is one call and the fields expected from it, and a failed check prints the row's search
 * string. A refused value does not stop the reading: the setting falls back and the other
 * parameters still count.
 */
#include "hosts/web/page_query.h"

#include <gtest/gtest.h>

#include <string>

namespace orbilux {
namespace {

TEST(PageQuery, ParametersGoThroughTheCommandLinesChecks) {
  struct Case {
    const char* search;
    // Three outcomes look alike but differ: unasked takes a rate derived from the display, a
    // refused value takes 70, and the test mode takes 70 unless a valid rate is asked for.
    double refreshHz;
    // -1 is a run outside the test mode, and 0 is the test mode without a usable frame count. So
    // "?test" gives 0, while "?frames=700" alone stays at -1.
    int64_t testFrames;
    // The full wording is compared. A bad frames value is reported even without test, but then
    // without "using 0.", as testFrames stays -1.
    const char* problems;
  };
  // 144 keeps the outcomes apart: 144 when the display's rate is asked for, 144 / 2 = 72 when
  // nothing is, and 70 as the fallback.
  constexpr double kDisplay = 144.0;
  // Names and values are percent-decoded before they are matched, so "6%30" is 60 and "%74est" is
  // test, while "+" becomes a space and "+5" is refused as " 5". The first of two equal names
  // wins, which is why the later refresh=fast goes unreported. An empty refresh counts as not
  // given.
  const Case cases[] = {
      {"", 72, -1, ""},
      {"?refresh=59.7", 59.7, -1, ""},
      {"?refresh=display", kDisplay, -1, ""},
      {"?refresh=host", kDisplay, -1, ""},
      {"?refresh=", 72, -1, ""},
      {"?refresh=70", 70, -1, ""},
      {"?refresh=fast", 70, -1,
       "refresh: \"fast\" is not \"host\" or a rate from 1 to 1000 (hertz); using 70."},
      {"?refresh=1e3", 70, -1,
       "refresh: \"1e3\" is not \"host\" or a rate from 1 to 1000 (hertz); using 70."},
      // Decoded as the browser decodes it, and shown escaped.
      {"?refresh=%1B%5D0%3Bx%07", 70, -1,
       "refresh: \"\\x1B]0;x\\x07\" is not \"host\" or a rate from 1 to 1000 (hertz); using 70."},
      {"?refresh=6%30", 60, -1, ""},
      {"?refresh=60&refresh=fast", 60, -1, ""},
      {"?test", 70, 0, ""},
      {"?test=&frames=700", 70, 700, ""},
      {"?frames=700&test", 70, 700, ""},
      {"?%74est&frames=3", 70, 3, ""},
      {"?test&frames=1000000000", 70, 1000000000, ""},
      {"?test&frames=1e20", 70, 0,
       "frames: \"1e20\" is not a whole number from 0 to 1000000000; using 0."},
      {"?test&frames=-1", 70, 0,
       "frames: \"-1\" is not a whole number from 0 to 1000000000; using 0."},
      {"?test&frames=+5", 70, 0,
       "frames: \" 5\" is not a whole number from 0 to 1000000000; using 0."},
      {"?frames=10000000000", 72, -1,
       "frames: \"10000000000\" is not a whole number from 0 to 1000000000."},
      {"?frames=700", 72, -1, ""},
      {"?test&frames=5&refresh=0", 70, 5,
       "refresh: \"0\" is not \"host\" or a rate from 1 to 1000 (hertz); using 70."},
      {"?testing&frames=5", 72, -1, ""},
      {"?look=crt&monitor=soft", 72, -1, ""},
      {"?look=crt&monitor=tv", 72, -1, "monitor: \"tv\" is not one of crisp, soft; using crisp."},
      {"?look=scanlines", 72, -1, "look: \"scanlines\" is not one of sharp, crt; using sharp."},
  };
  for (const Case& c : cases) {
    const PageQuery query = ReadPageQuery(c.search, kDisplay);
    EXPECT_DOUBLE_EQ(query.refreshHz, c.refreshHz) << c.search;
    EXPECT_EQ(query.testFrames, c.testFrames) << c.search;
    EXPECT_EQ(query.problems, c.problems) << c.search;
  }
}

// A video's rate as --video-rate takes it, 1 to 1000 frames a second; a
// refused one leaves the videos at the run's own rate, and says so.
TEST(PageQuery, TheVideoRateIsTheOptionsOwn) {
  struct Case {
    const char* search;
    // 0 stands for the run's own rate, so a typed 0 has to be refused with a problem instead of
    // passing silently as that default.
    int videoRate;
    const char* problems;
  };
  const Case cases[] = {
      {"", 0, ""},
      {"?video-rate=60", 60, ""},
      {"?test&record=webm&video-rate=60", 60, ""},
      {"?video-rate=1000", 1000, ""},
      {"?video-rate=1", 1, ""},
      {"?video-rate=", 0, ""},
      {"?video-rate=60&video-rate=30", 60, ""},
      {"?video-rate=0", 0,
       "video-rate: \"0\" is not a whole number from 1 to 1000; using the run's own rate."},
      {"?video-rate=1001", 0,
       "video-rate: \"1001\" is not a whole number from 1 to 1000; using the run's own rate."},
      {"?video-rate=59.94", 0,
       "video-rate: \"59.94\" is not a whole number from 1 to 1000; using the run's own rate."},
  };
  for (const Case& c : cases) {
    const PageQuery query = ReadPageQuery(c.search, 60);
    EXPECT_EQ(query.videoRate, c.videoRate) << c.search;
    EXPECT_EQ(query.problems, c.problems) << c.search;
  }
}

// Unasked, the retrace follows the display: its rate divided by the whole
// number that brings it nearest 70, so that each retrace lasts as many of
// the display's frames; the test mode keeps 70, as an unmeasured display.
TEST(PageQuery, TheRateFollowsTheDisplayUnlessAskedOrInTheTestMode) {
  struct Case {
    const char* search;
    double displayHz;
    // Worked for 240: 240 / 70 is about 3.43, so the divisor is 3 and the rate 80. Dividing by 4
    // gives 60, just as far from 70 in hertz, but the row expects 80. A display asked for by name
    // is not divided: 144 stays 144.
    double refreshHz;
    // True where the rate came from the display, divided or not. A fixed 70, a refused value and
    // an unmeasured display (0) all give false.
    bool followsDisplay;
  };
  const Case cases[] = {
      {"", 60, 60, true},
      {"", 59.94, 59.94, true},
      {"", 144, 72, true},
      {"", 120, 60, true},
      {"", 75, 75, true},
      {"", 240, 80, true},
      {"", 0, 70, false},
      {"?refresh=70", 60, 70, false},
      {"?refresh=fast", 60, 70, false},
      {"?refresh=display", 144, 144, true},
      {"?test", 60, 70, false},
      {"?test&refresh=display", 60, 60, true},
  };
  for (const Case& c : cases) {
    const PageQuery query = ReadPageQuery(c.search, c.displayHz);
    EXPECT_DOUBLE_EQ(query.refreshHz, c.refreshHz) << c.search << " at " << c.displayHz;
    EXPECT_EQ(query.refreshFollowsDisplay, c.followsDisplay) << c.search << " at " << c.displayHz;
  }
}

// A display rate of 0 means unmeasured. Asking for it by name then reports a problem as well as
// falling back to 70.
TEST(PageQuery, TheDisplaysRateUnmeasuredLeavesTheDefault) {
  const PageQuery query = ReadPageQuery("?refresh=display", 0);
  EXPECT_DOUBLE_EQ(query.refreshHz, 70);
  EXPECT_EQ(query.problems, "The display's refresh rate cannot be measured here; using 70.");
}

// ?record asks the test mode to record its run; outside it, nothing.
TEST(PageQuery, RecordAsksTheTestModeToRecordItsRun) {
  struct Case {
    const char* search;
    bool testRecord;
  };
  // Either order works, and the name must match whole after decoding: "%72ecord" counts,
  // "recording" does not.
  const Case cases[] = {
      {"?test&record", true},   {"?record&test&frames=5", true},
      {"?test&record=", true},  {"?record", false},
      {"?test", false},         {"?test&recording", false},
      {"?test&%72ecord", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadPageQuery(c.search, 60).testRecord, c.testRecord) << c.search;
  }
}

}  // namespace
}  // namespace orbilux
