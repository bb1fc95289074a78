/*
 * Checks the bytes that PixelPicture writes for a page by decoding them again, as a terminal
 * would. Sixel output goes through a small painter that gives back colour indices, Kitty output
 * through base64 and zlib to RGB, and both are compared pixel by pixel with the page. Further
 * tests look at the size announced for a sixel image and at when Encode writes nothing. Encode
 * remembers the page it last sent, so the order of Encode, page change and Invalidate matters
 * there.
 */
#include "hosts/terminal/pixel_picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orbilux {
namespace {

// The lines and corner pixels show up a shifted, swapped or cut picture. The column is drawn after
// the row, so the pixel where they cross, (321, 100), has colour 3.
std::unique_ptr<Page> TestPage() {
  auto page = std::make_unique<Page>();
  for (int x = 0; x < kPixelWidth; ++x) (*page)[static_cast<size_t>(100 * kPixelWidth + x)] = 12;
  for (int y = 0; y < kPixelHeight; ++y) (*page)[static_cast<size_t>(y * kPixelWidth + 321)] = 3;
  (*page)[0] = 15;
  (*page)[static_cast<size_t>(kPixelCount - 1)] = 9;
  return page;
}

// Paints a sixel image (DCS ... q <data> ST) into colour indices.
std::vector<uint8_t> DecodeSixel(std::string_view text, int width, int height) {
  // 255 is no colour of the test page, so a pixel that was never painted fails the comparison.
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height), 255);
  size_t at = text.find('q');
  const size_t end = text.find("\x1b\\", at);
  int x = 0, band = 0, colour = 0;
  // Reads decimal digits and leaves the position on the first character after them; with no digits
  // it gives 0.
  const auto number = [&] {
    int value = 0;
    while (at < end && text[at] >= '0' && text[at] <= '9') value = value * 10 + (text[at++] - '0');
    return value;
  };
  for (++at; at < end;) {
    const char c = text[at];
    if (c == '"') {  // raster attributes
      ++at;
      while (at < end && ((text[at] >= '0' && text[at] <= '9') || text[at] == ';')) ++at;
    } else if (c == '#') {
      ++at;
      colour = number();
      if (at < end && text[at] == ';') {  // a colour definition
        // A definition such as #3;2;0;66;66 has four numbers after the index. They are passed
        // over, and colour 3 stays selected for the data that follows.
        for (int i = 0; i < 4; ++i) {
          ++at;
          number();
        }
      }
    } else if (c == '$') {
      // $ goes back to the left edge of the same band, so that another colour can be painted over
      // it; - goes on to the next band, six pixels lower.
      x = 0;
      ++at;
    } else if (c == '-') {
      x = 0;
      band += 6;
      ++at;
    } else {
      int count = 1;
      if (c == '!') {
        ++at;
        count = number();
      }
      // A data character less 63 gives six bits, the lowest for the top pixel. ~ is 126 and gives
      // 63, all six pixels; ? gives 0 and only moves on. With a count, !5~ paints five such
      // columns.
      const int bits = text[at++] - 63;
      for (int i = 0; i < count; ++i, ++x) {
        for (int r = 0; r < 6; ++r) {
          if ((bits >> r & 1) != 0 && band + r < height && x < width) {
            pixels[static_cast<size_t>((band + r) * width + x)] = static_cast<uint8_t>(colour);
          }
        }
      }
    }
  }
  return pixels;
}

TEST(PixelPicture, SixelShowsEveryPixelOfThePicture) {
  const auto page = TestPage();
  PixelPicture picture;
  // A cell size nobody told: the picture is drawn 640x480, each row of the
  // page repeated for the 4:3 shape.
  picture.Configure(PixelProtocol::Sixel, {2, 1, 64, 24}, 0, 0);
  ByteBuffer out(kMaxPictureBytes);
  ASSERT_TRUE(picture.Encode(*page, out));
  const std::string text(out.View());
  // rfind from position 0 tests only the start of the text. The picture's column 2 and row 1 count
  // from 0, the terminal's from 1, hence 2;3 with the row first.
  EXPECT_EQ(text.rfind("\x1b[2;3H", 0), 0u) << "the cursor goes to the picture's corner";
  const std::vector<uint8_t> shown = DecodeSixel(text, 640, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Integer division picks the page row: picture rows 0 and 1 both show page row 0, row 2
      // shows row 1, and row 479 shows row 349.
      const uint8_t expected =
          (*page)[static_cast<size_t>(y * kPixelHeight / 480 * kPixelWidth + x)];
      ASSERT_EQ(shown[static_cast<size_t>(y * 640 + x)], expected) << "pixel " << x << ", " << y;
    }
  }
}

// A terminal drops a sixel image larger than its limit whole, so the picture
// is fitted into the limit, 4:3; 1000x1000 where the terminal did not say.
TEST(PixelPicture, SixelFitsTheTerminalsLargestImage) {
  struct Case {
    int rows, cellWidth, cellHeight, maxWidth, maxHeight;
    std::string_view size;
  };
  // Sizes are rounded down at each step: under the limit 2000x500 the height 500 gives a width of
  // 500 * 4 / 3 = 666, and that gives back a height of 666 * 3 / 4 = 499.
  const Case cases[] = {
      {45, 10, 20, 0, 0, "\"1;1;1000;750"},  // 1173x880 would not show
      {45, 10, 20, 800, 600, "\"1;1;800;600"},
      {45, 10, 20, 2000, 500, "\"1;1;666;499"},
      {45, 10, 20, 1280, 1024, "\"1;1;1173;879"},
      {24, 0, 0, 0, 0, "\"1;1;640;480"},  // no cell size: 640x480
      {24, 0, 0, 400, 400, "\"1;1;400;300"},
  };
  const auto page = TestPage();
  for (const Case& c : cases) {
    PixelPicture picture;
    picture.LimitSixelSize(c.maxWidth, c.maxHeight);
    picture.Configure(PixelProtocol::Sixel, {0, 0, 60, c.rows}, c.cellWidth, c.cellHeight);
    ByteBuffer out(kMaxPictureBytes);
    ASSERT_TRUE(picture.Encode(*page, out));
    const std::string_view text = out.View();
    const size_t at = text.find('"');
    ASSERT_NE(at, std::string_view::npos);
    EXPECT_EQ(text.substr(at, text.find('#', at) - at), c.size)
        << c.rows << " rows, limit " << c.maxWidth << "x" << c.maxHeight;
  }
}

TEST(PixelPicture, SendsNothingWhileThePageStaysTheSame) {
  for (PixelProtocol protocol : {PixelProtocol::Sixel, PixelProtocol::Kitty}) {
    const auto page = TestPage();
    PixelPicture picture;
    picture.Configure(protocol, {0, 0, 64, 24}, 10, 20);
    ByteBuffer out(kMaxPictureBytes);
    ASSERT_TRUE(picture.Encode(*page, out));
    EXPECT_GT(out.Size(), 0u);
    // The buffer is emptied first, so that its size tells what the next call alone wrote. Encode
    // returns true even when there is nothing to send.
    out.Clear();
    ASSERT_TRUE(picture.Encode(*page, out));
    EXPECT_EQ(out.Size(), 0u);
    (*page)[5] = 4;
    ASSERT_TRUE(picture.Encode(*page, out));
    EXPECT_GT(out.Size(), 0u) << "a changed pixel sends the picture again";
    out.Clear();
    // The page has not changed since the last Encode, so only Invalidate can bring the picture out
    // again.
    picture.Invalidate();
    ASSERT_TRUE(picture.Encode(*page, out));
    EXPECT_GT(out.Size(), 0u) << "after Invalidate";
  }
}

std::vector<uint8_t> DecodeBase64(std::string_view text) {
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    if (c >= '0' && c <= '9') v = c - '0' + 52;
    if (c == '+') v = 62;
    if (c == '/') v = 63;
    if (v < 0) continue;
    // Each character adds six bits at the low end, and a byte is taken off the top once eight are
    // there: T and W (19 and 22) give 77 and leave four bits. The = padding was skipped above, and
    // bits left over at the end are dropped.
    bits = bits << 6 | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> count & 0xFF));
    }
  }
  return bytes;
}

TEST(PixelPicture, KittyCarriesThePageAsDeflatedRgbInChunks) {
  const auto page = TestPage();
  PixelPicture picture;
  picture.Configure(PixelProtocol::Kitty, {8, 0, 64, 24}, 10, 20);
  ByteBuffer out(kMaxPictureBytes);
  ASSERT_TRUE(picture.Encode(*page, out));
  std::string_view text = out.View();
  ASSERT_EQ(text.rfind("\x1b[1;9H\x1b_Ga=T,f=24,s=640,v=350,o=z,", 0), 0u);
  EXPECT_NE(text.find("c=64,r=24"), std::string_view::npos) << "scaled to the picture's cells";
  // Every chunk is an APC G sequence; all but the last say m=1.
  std::string data;
  bool last = false;
  for (size_t at = text.find("\x1b_G"); at != std::string_view::npos;
       at = text.find("\x1b_G", at + 1)) {
    ASSERT_FALSE(last) << "a chunk after the one that said m=0";
    // The keys are separated by commas, so the first semicolon ends them and the data begins after
    // it.
    const size_t semicolon = text.find(';', at);
    const size_t end = text.find("\x1b\\", at);
    const std::string_view keys = text.substr(at + 3, semicolon - at - 3);
    last = keys.find("m=0") != std::string_view::npos;
    EXPECT_LE(end - semicolon - 1, 4096u);
    // The pieces are joined before decoding, since the chunks carry one base64 text and one zlib
    // stream between them.
    data += std::string(text.substr(semicolon + 1, end - semicolon - 1));
  }
  ASSERT_TRUE(last);
  const std::vector<uint8_t> packed = DecodeBase64(data);
  std::vector<uint8_t> rgb(static_cast<size_t>(kPixelCount) * 3);
  // Holds the room in the buffer going in and the unpacked size coming out. Too much data makes
  // uncompress fail; too little shows in the length check.
  uLongf length = static_cast<uLongf>(rgb.size());
  ASSERT_EQ(uncompress(rgb.data(), &length, packed.data(), static_cast<uLong>(packed.size())),
            Z_OK);
  ASSERT_EQ(length, rgb.size());
  for (size_t i = 0; i < static_cast<size_t>(kPixelCount); ++i) {
    const Rgb& c = kPalette[(*page)[i]];
    ASSERT_EQ(rgb[i * 3], c.r) << "pixel " << i;
    ASSERT_EQ(rgb[i * 3 + 1], c.g) << "pixel " << i;
    ASSERT_EQ(rgb[i * 3 + 2], c.b) << "pixel " << i;
  }
}

}  // namespace
}  // namespace orbilux
