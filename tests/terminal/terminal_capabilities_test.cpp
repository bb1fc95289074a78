#include "hosts/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <string_view>

namespace orbilux {
namespace {

Capabilities Answered(std::string_view bytes) {
  struct Sink final : TerminalEventSink {
    Capabilities capabilities;
    void OnEvent(const TerminalEvent& event) override { capabilities.Take(event); }
  } sink;
  TerminalInputParser parser;
  parser.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sink);
  return sink.capabilities;
}

TEST(Capabilities, TheAnswersSayWhatTheTerminalSpeaks) {
  struct Case {
    std::string_view answers;
    bool synchronized, kittyKeyboard;
    std::optional<PixelProtocol> pixels;
    int cellWidth, cellHeight;
  };
  const Case cases[] = {
      {"\x1b[?1;2c", false, false, std::nullopt, 0, 0},
      // Synchronized output is known when set (1) or reset (2), not when
      // unknown (0) or fixed (4); another mode's report says nothing of it.
      {"\x1b[?2026;1$y\x1b[?1;2c", true, false, std::nullopt, 0, 0},
      {"\x1b[?2026;2$y\x1b[?1;2c", true, false, std::nullopt, 0, 0},
      {"\x1b[?2026;0$y\x1b[?1;2c", false, false, std::nullopt, 0, 0},
      {"\x1b[?2026;4$y\x1b[?1;2c", false, false, std::nullopt, 0, 0},
      {"\x1b[?25;1$y\x1b[?1;2c", false, false, std::nullopt, 0, 0},
      // Kitty graphics goes before sixel; a refused graphics query is none.
      {"\x1b[?0u\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", false, true, PixelProtocol::Kitty, 0, 0},
      {"\x1b_Gi=31;EINVAL:no\x1b\\\x1b[?62;4c", false, false, PixelProtocol::Sixel, 0, 0},
      // Sixel needs the palette's 16 colour registers, where the terminal
      // tells how many it has.
      {"\x1b[?1;0;1024S\x1b[?63;4c", false, false, PixelProtocol::Sixel, 0, 0},
      {"\x1b[?1;0;16S\x1b[?63;4c", false, false, PixelProtocol::Sixel, 0, 0},
      {"\x1b[?1;0;4S\x1b[?63;4c", false, false, std::nullopt, 0, 0},
      {"\x1b[?1;3S\x1b[?63;4c", false, false, PixelProtocol::Sixel, 0, 0},
      // A cell size of 0 is no answer.
      {"\x1b[6;18;9t\x1b[?1;2c", false, false, std::nullopt, 9, 18},
      {"\x1b[6;0;9t\x1b[?1;2c", false, false, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    const Capabilities got = Answered(c.answers);
    const std::string_view shown = c.answers.substr(1);
    EXPECT_TRUE(got.answered) << shown;
    EXPECT_EQ(got.synchronizedOutput, c.synchronized) << shown;
    EXPECT_EQ(got.kittyKeyboard, c.kittyKeyboard) << shown;
    EXPECT_EQ(PixelProtocolOf(got), c.pixels) << shown;
    EXPECT_EQ(got.cellWidth, c.cellWidth) << shown;
    EXPECT_EQ(got.cellHeight, c.cellHeight) << shown;
  }
}

TEST(Capabilities, TheLargestSixelImageIsTakenFromASuccessfulAnswer) {
  struct Case {
    std::string_view answers;
    int width, height;
  };
  const Case cases[] = {
      {"\x1b[?2;0;1000;1000S", 1000, 1000},
      {"\x1b[?2;0;480;312S\x1b[?63;4c", 480, 312},
      {"\x1b[?2;3S", 0, 0},  // a failure: none told
      {"\x1b[?2;0;0;0S", 0, 0},
      {"\x1b[?1;0;256S", 0, 0},  // the colour registers are no size
  };
  for (const Case& c : cases) {
    const Capabilities got = Answered(c.answers);
    EXPECT_EQ(got.sixelWidth, c.width) << c.answers.substr(1);
    EXPECT_EQ(got.sixelHeight, c.height) << c.answers.substr(1);
  }
}

TEST(Capabilities, CellSizeFromTheWindowOnlyWhereTheTerminalToldNone) {
  Capabilities told = Answered("\x1b[6;18;9t");
  told.FillCellSize(tty::Size{80, 24, 800, 480});
  EXPECT_EQ(told.cellWidth, 9);
  EXPECT_EQ(told.cellHeight, 18);

  Capabilities untold;
  untold.FillCellSize(tty::Size{80, 24, 800, 480});
  EXPECT_EQ(untold.cellWidth, 10);
  EXPECT_EQ(untold.cellHeight, 20);

  Capabilities unknown;
  unknown.FillCellSize(tty::Size{80, 24, 0, 0});
  EXPECT_EQ(unknown.cellWidth, 0);
}

TEST(Capabilities, TheDa1QueryComesLastSinceItsAnswerEndsTheWait) {
  for (const bool pixels : {false, true}) {
    const std::string queries = CapabilityQueries(pixels);
    EXPECT_TRUE(queries.ends_with("\x1b[c"));
    EXPECT_EQ(queries.find("\x1b[c"), queries.size() - 3);
    EXPECT_EQ(queries.find("\x1b_G") != std::string::npos, pixels);
    // XTSMGRAPHICS waits for a DA1 answer that lists sixel.
    EXPECT_EQ(queries.find('S'), std::string::npos);
  }
}

// Only a terminal that listed sixel (DA1 attribute 4) is asked the sixel
// image size and colour registers, after its answer and ending in DA1 again;
// the rest (kitty among them) take XTSMGRAPHICS for a broken sequence.
TEST(Capabilities, SixelIsAskedOfTerminalsThatListIt) {
  struct Case {
    const char* name;
    std::string_view answers;
    bool pixels, asked;
  };
  const Case cases[] = {
      {"xterm as a VT340", "\x1b[?63;1;2;4;6;9;15;22c", true, true},
      {"kitty", "\x1b[?0u\x1b_Gi=31;OK\x1b\\\x1b[?62;c", true, false},
      {"sixel, but kitty graphics first", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", true, false},
      {"a VT220, attribute 4 absent, 14 present", "\x1b[?62;1;14c", true, false},
      {"no answer yet", "\x1b[?2026;2$y", true, false},
      {"cells asked for, not pixels", "\x1b[?63;4c", false, false},
  };
  for (const Case& c : cases) {
    const std::string queries = SixelQueries(Answered(c.answers), c.pixels);
    if (!c.asked) {
      EXPECT_EQ(queries, "") << c.name;
      continue;
    }
    EXPECT_NE(queries.find("\x1b[?2;1;0S"), std::string::npos) << c.name;
    EXPECT_NE(queries.find("\x1b[?1;1;0S"), std::string::npos) << c.name;
    EXPECT_EQ(queries.find("\x1b[c"), queries.size() - 3) << c.name;
  }
}

}  // namespace
}  // namespace orbilux
