/*
 * Drives a ScreenComposer the way a frame loop would: a test writes characters or pixels into one
 * ScreenMemory, composes it into a byte buffer and searches the bytes for text and escape
 * sequences. The composer and the screen last for a whole test, so what a frame holds depends on
 * the frames before it and the order of calls matters. A second fixture takes the same path with
 * ASCII glyphs.
 */
#include "hosts/terminal/screen_composer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "hosts/terminal/cell_choice.h"

namespace orbilux {
namespace {

constexpr size_t kRoom = kMaxCells * kMaxBytesPerCell + kMaxPictureBytes + 4096;

class ScreenComposerTest : public ::testing::Test {
 protected:
  explicit ScreenComposerTest(TextCharacters glyphs = TextCharacters::Unicode)
      : composer_(CellKind::Braille, ColourDepth::Sixteen, TextGlyphsOf(glyphs)) {}

  // The bytes of one frame, or "" when nothing is to be sent.
  std::string Frame(const ScreenMemory& screen, bool synchronized = false, size_t room = kRoom) {
    // Layout has to come before Compose whenever the composer asks for it, so a test that switches
    // screen.mode needs no step of its own.
    if (composer_.NeedsLayout(screen.mode)) composer_.Layout(screen.mode, size_, capabilities_);
    ByteBuffer out(room);
    // An empty result stands both for an unchanged screen and for a frame that did not fit in
    // `room`.
    if (!composer_.Compose(Picture(screen, false), synchronized, out)) return {};
    return std::string(out.Data(), out.Size());
  }

  // Writes only the characters and leaves the attributes as they are; nothing wraps, so the text
  // has to end within the row.
  static void Print(ScreenMemory& screen, int row, int column, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      screen.Cell(row, column + static_cast<int>(i)).character = static_cast<uint8_t>(text[i]);
    }
  }

  ScreenComposer composer_;
  tty::Size size_{100, 30, 0, 0};
  Capabilities capabilities_;
  std::unique_ptr<ScreenMemory> screen_ = std::make_unique<ScreenMemory>();
};

TEST_F(ScreenComposerTest, TheTextScreenIsRealTextAndOnlyWhatChangedIsSentAgain) {
  ScreenMemory& screen = *screen_;
  Print(screen, 1, 15, "Orbilux v.1b");
  const std::string first = Frame(screen);
  EXPECT_NE(first.find("Orbilux v.1b"), std::string::npos) << first;

  EXPECT_EQ(Frame(screen), "") << "an unchanged screen sends nothing";

  Print(screen, 20, 3, "Z");
  const std::string second = Frame(screen);
  EXPECT_NE(second.find('Z'), std::string::npos);
  EXPECT_EQ(second.find("Orbilux"), std::string::npos) << "unchanged cells are not sent again";
  EXPECT_LT(second.size(), first.size());

  // The screen is the same as at the frame before, so only the request can bring the text back.
  composer_.RequestRepaint();
  EXPECT_NE(Frame(screen).find("Orbilux v.1b"), std::string::npos) << "a repaint sends all";
}

TEST_F(ScreenComposerTest, TheGraphicsScreenIsCellsOfDotsWithItsPrintedTextAsText) {
  ScreenMemory& screen = *screen_;
  screen.mode = ScreenMode::Graphics;
  Page& page = screen.pages[0];
  for (int x = 100; x < 540; ++x) page[static_cast<size_t>(200 * kPixelWidth + x)] = 15;
  const char* printed = "72.80";
  // No pixels are drawn for these characters, so finding them in the frame shows that they came
  // from pageText.
  for (int i = 0; printed[i] != '\0'; ++i) {
    screen.pageText[0][static_cast<size_t>(2 * kTextColumns + 10 + i)] = printed[i];
  }
  const std::string frame = Frame(screen);
  // Braille cells U+2800..U+28FF are E2 A0..A3 xx in UTF-8.
  size_t braille = 0;
  for (size_t i = 0; i + 1 < frame.size(); ++i) {
    // The mask drops the two low bits, so A0 to A3 all match while A4 does not.
    if (frame[i] == '\xe2' && (static_cast<unsigned char>(frame[i + 1]) & 0xfc) == 0xa0) ++braille;
  }
  EXPECT_GT(braille, 20u) << "the line is drawn in braille cells";
  EXPECT_NE(frame.find("72.80"), std::string::npos) << "the readout is real text";
}

TEST_F(ScreenComposerTest, ASynchronizedFrameIsOneUpdateAndAFrameThatDoesNotFitComesWholeNext) {
  ScreenMemory& screen = *screen_;
  Print(screen, 5, 5, "steady");
  const std::string frame = Frame(screen, true);
  ASSERT_FALSE(frame.empty());
  // Searching backwards from position 0 can match only at the very start of the frame.
  EXPECT_EQ(frame.rfind("\x1b[?2026h", 0), 0u) << "begins the update";
  EXPECT_NE(frame.find("\x1b[?2026l"), std::string::npos) << "ends the update";

  Print(screen, 6, 5, "ready");
  // The refused frame also makes the composer give up what it held as sent: "steady" has not
  // changed, yet the next frame must carry it again.
  EXPECT_EQ(Frame(screen, false, 8), "") << "a frame that does not fit is not sent";
  const std::string whole = Frame(screen);
  EXPECT_NE(whole.find("steady"), std::string::npos) << "the next frame draws everything";
  EXPECT_NE(whole.find("ready"), std::string::npos);
}

class AsciiComposerTest : public ScreenComposerTest {
 protected:
  AsciiComposerTest() : ScreenComposerTest(TextCharacters::Ascii) {}
};

TEST_F(AsciiComposerTest, WithAsciiTextNoByteAbove127IsSent) {
  ScreenMemory& screen = *screen_;
  // The space after \xb3 also ends the hex escape, which would otherwise take in the b of "box".
  Print(screen, 3, 3, "\xc4\xc4\xb3 box \xdb");  // code page 437 lines and a block
  const std::string frame = Frame(screen);
  ASSERT_FALSE(frame.empty());
  for (const char c : frame) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
  EXPECT_NE(frame.find("box"), std::string::npos);
}

}  // namespace
}  // namespace orbilux
