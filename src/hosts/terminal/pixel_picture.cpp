/*
 * Turns a changed page into terminal escape sequences, as sixel or as kitty graphics. Configure
 * fixes the protocol, the place and the sixel size, and has to come before an Encode that should
 * use them. For sixel, Encode samples the page into `scaled_` and writes it in bands of six rows,
 * one pass per colour; for kitty, it expands the page to RGB, deflates it and sends it as base64
 * chunks. The change tracker decides whether anything is sent, so a picture that was cut off must
 * be forgotten there.
 */
#include "hosts/terminal/pixel_picture.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "picture/palette.h"

namespace orbilux {
namespace {

constexpr int kMaxSixelWidth = 1280, kMaxSixelHeight = 960;
constexpr Size kLeastSixel{8, 6};
constexpr size_t kRgbBytes = static_cast<size_t>(kPixelCount) * 3;
constexpr size_t kKittyChunk = 4096;  // base64 bytes per escape sequence

// Three bytes become four digits; missing bytes count as zero and their digits become '='. The
// single byte 0x4D gives 19, 16 and two pads: "TQ==".
void AppendBase64(const uint8_t* data, size_t length, ByteBuffer& out) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < length; i += 3) {
    const uint32_t a = data[i];
    const uint32_t b = i + 1 < length ? data[i + 1] : 0u;
    const uint32_t c = i + 2 < length ? data[i + 2] : 0u;
    const uint32_t triple = a << 16 | b << 8 | c;
    out.AppendChar(kDigits[triple >> 18 & 63u]);
    out.AppendChar(kDigits[triple >> 12 & 63u]);
    out.AppendChar(i + 1 < length ? kDigits[triple >> 6 & 63u] : '=');
    out.AppendChar(i + 2 < length ? kDigits[triple & 63u] : '=');
  }
}

// The sixel colour registers: each channel in percent.
constexpr std::array<Rgb, 16> kSixelPalette = MapPalette<Rgb>([](const Rgb& c) {
  // The division rounds down: a channel of 170 becomes 66 percent, and 255 becomes exactly 100.
  return Rgb{static_cast<uint8_t>(c.r * 100u / 255u), static_cast<uint8_t>(c.g * 100u / 255u),
             static_cast<uint8_t>(c.b * 100u / 255u)};
});

void AppendCursorTo(const CellRect& rect, ByteBuffer& out) {
  out.Append("\x1b[");
  out.AppendNumber(static_cast<uint32_t>(rect.top + 1));
  out.AppendChar(';');
  out.AppendNumber(static_cast<uint32_t>(rect.left + 1));
  out.AppendChar('H');
}

// One run of the same sixel character, repeated with "!n" when that is shorter.
void AppendRun(char sixel, int count, ByteBuffer& out) {
  // A count of 4 is the first that gains: "!4" and the character take three bytes instead of four,
  // while a count of 3 takes three either way.
  if (count >= 4) {
    out.AppendChar('!');
    out.AppendNumber(static_cast<uint32_t>(count));
    out.AppendChar(sixel);
    return;
  }
  for (int i = 0; i < count; ++i) out.AppendChar(sixel);
}

}  // namespace

// A deflate stream kept from frame to frame, so that no frame allocates.
struct PixelPicture::Deflater {
  z_stream stream{};
  bool ready = false;
  Deflater() { ready = deflateInit(&stream, 1) == Z_OK; }
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
  // A copy would share zlib's internal state and release it a second time.
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
};

// The buffers are allocated once at their largest size, and `packed_` has room to spare for pixels
// that deflate cannot shrink.
PixelPicture::PixelPicture()
    : changes_(std::make_unique<ChangeTracker>()),
      scaled_(std::make_unique<uint8_t[]>(static_cast<size_t>(kMaxSixelWidth) * kMaxSixelHeight)),
      rgb_(std::make_unique<uint8_t[]>(kRgbBytes)),
      packed_(std::make_unique<uint8_t[]>(kRgbBytes + kRgbBytes / 100 + 1024)),
      deflater_(std::make_unique<Deflater>()) {}

// Defined here because Deflater is an incomplete type in the header, and unique_ptr needs the
// whole type to delete it.
PixelPicture::~PixelPicture() = default;

void PixelPicture::Configure(PixelProtocol protocol, CellRect rect, int cellWidth, int cellHeight) {
  protocol_ = protocol;
  rect_ = rect;
  changes_->ForgetAll();
  // Without a cell size, 640x480; with one, one cell row less than the
  // rectangle, so that drawing at the bottom never scrolls the screen.
  int height = kFourByThreeHeight;
  if (cellWidth > 0 && cellHeight > 0) {
    // With 24 rows of 16 pixels the limit is 23 x 16 = 368. A single row would give 0, so the
    // lower bound keeps one full sixel band.
    height = std::clamp((rect.rows - 1) * cellHeight, 6, kMaxSixelHeight);
  }
  Size drawn =
      FourByThreeWithin(Size{std::min(maxWidth_, kMaxSixelWidth), std::min(height, maxHeight_)});
  if (drawn.width < kLeastSixel.width) drawn = kLeastSixel;  // a sliver: the smallest image
  width_ = drawn.width;
  height_ = drawn.height;
}

void PixelPicture::LimitSixelSize(int maxWidth, int maxHeight) {
  if (maxWidth <= 0 || maxHeight <= 0) return;
  maxWidth_ = maxWidth;
  maxHeight_ = maxHeight;
}

// True also covers an unchanged page, for which nothing is appended; false means that the picture
// did not go out whole.
bool PixelPicture::Encode(const Page& page, ByteBuffer& out) {
  if (!changes_->Update(page)) return true;
  AppendCursorTo(rect_, out);
  bool ok = true;
  if (protocol_ == PixelProtocol::Kitty) {
    ok = EncodeKitty(page, out);
  } else {
    // Each drawn pixel takes a lit pixel under it where there is one, so thin
    // lines survive a smaller picture.
    for (int y = 0; y < height_; ++y) {
      // The source rows for drawn row y are [y0, y1). At height 175, row 1 covers rows 2 and 3; at
      // height 480 it would cover none, so the max keeps one and source rows are repeated.
      const int y0 = y * kPixelHeight / height_;
      const int y1 = std::max(y0 + 1, (y + 1) * kPixelHeight / height_);
      for (int x = 0; x < width_; ++x) {
        const int x0 = x * kPixelWidth / width_;
        const int x1 = std::max(x0 + 1, (x + 1) * kPixelWidth / width_);
        // Colour 0 counts as unlit; the search stops at the first other colour, going row by row,
        // and 0 remains only if the whole block is unlit.
        uint8_t colour = 0;
        for (int sy = y0; sy < y1 && colour == 0; ++sy) {
          for (int sx = x0; sx < x1 && colour == 0; ++sx)
            colour = page[static_cast<size_t>(sy * kPixelWidth + sx)];
        }
        scaled_[static_cast<size_t>(y * width_ + x)] = colour;
      }
    }
    EncodeSixel(out);
  }
  if (!ok || out.Overflowed()) {
    // Not sent whole: the next picture goes out even if it is this one.
    changes_->ForgetAll();
    return false;
  }
  return true;
}

// Defines all sixteen registers in each image, then paints every pixel, colour 0 included, so the
// new picture covers the old one without a clear.
void PixelPicture::EncodeSixel(ByteBuffer& out) {
  out.Append("\x1bP0;1;0q\"1;1;");
  out.AppendNumber(static_cast<uint32_t>(width_));
  out.AppendChar(';');
  out.AppendNumber(static_cast<uint32_t>(height_));
  for (uint32_t colour = 0; colour < 16; ++colour) {
    const Rgb& c = kSixelPalette[colour];
    out.AppendChar('#');
    out.AppendNumber(colour);
    out.Append(";2;");
    out.AppendNumber(c.r);
    out.AppendChar(';');
    out.AppendNumber(c.g);
    out.AppendChar(';');
    out.AppendNumber(c.b);
  }
  for (int band = 0; band < height_; band += 6) {
    // The last band may be shorter: a height of 350 makes 58 full bands and one of 2 rows.
    const int bandRows = std::min(6, height_ - band);
    // Bit n is set when colour n occurs in the band, so absent colours cost no pass and no bytes.
    uint16_t present = 0;
    for (int y = band; y < band + bandRows; ++y) {
      for (int x = 0; x < width_; ++x)
        present =
            static_cast<uint16_t>(present | 1u << scaled_[static_cast<size_t>(y * width_ + x)]);
    }
    bool firstColour = true;
    for (uint8_t colour = 0; colour < 16; ++colour) {
      if (((present >> colour) & 1) == 0) continue;
      // '$' goes back to the left edge of the same band, so the next colour is laid over the ones
      // before; the '-' after the loop moves on to the next band.
      if (!firstColour) out.AppendChar('$');
      firstColour = false;
      EncodeSixelColour(band, bandRows, colour, out);
    }
    out.AppendChar('-');
  }
  out.Append("\x1b\\");
}

// One colour's sixels of a band of six rows, run-length coded.
void PixelPicture::EncodeSixelColour(int band, int bandRows, uint8_t colour, ByteBuffer& out) {
  out.AppendChar('#');
  out.AppendNumber(colour);
  // Zero matches no sixel character, as those start at 63, so the first column always begins a new
  // run and the count of 0 keeps this one from being written.
  char run = 0;
  int count = 0, blanks = 0;
  for (int x = 0; x < width_; ++x) {
    unsigned bits = 0;
    for (int r = 0; r < bandRows; ++r) {
      if (scaled_[static_cast<size_t>((band + r) * width_ + x)] == colour) bits |= 1u << r;
    }
    // The top row is bit 0: with rows 0 and 2 lit, bits is 5 and the character is 68, 'D'. No row
    // lit gives 63, '?'.
    const auto sixel = static_cast<char>(63 + bits);
    if (sixel == run) {
      ++count;
      continue;
    }
    if (count > 0) {
      // Empty runs are held back: at the end of the line they are not needed.
      if (run == '?') {
        blanks += count;
      } else {
        if (blanks > 0) AppendRun('?', blanks, out);
        blanks = 0;
        AppendRun(run, count, out);
      }
    }
    run = sixel;
    count = 1;
  }
  if (run != '?') {
    if (blanks > 0) AppendRun('?', blanks, out);
    AppendRun(run, count, out);
  }
}

bool PixelPicture::EncodeKitty(const Page& page, ByteBuffer& out) {
  if (!deflater_->ready) return false;
  for (size_t i = 0; i < page.size(); ++i) {
    // The mask keeps the index within the sixteen colours of the triplet table.
    std::memcpy(&rgb_[i * 3], &kRgbTripletPalette[3 * (page[i] & 15u)], 3);
  }
  z_stream& z = deflater_->stream;
  // Starts a new, self-contained stream while keeping the memory zlib has already allocated.
  if (deflateReset(&z) != Z_OK) return false;
  z.next_in = rgb_.get();
  z.avail_in = static_cast<uInt>(kRgbBytes);
  z.next_out = packed_.get();
  const size_t packedCapacity = kRgbBytes + kRgbBytes / 100 + 1024;
  z.avail_out = static_cast<uInt>(packedCapacity);
  // All input and output space is given in one call, so anything but the end of the stream means
  // that the data is incomplete.
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) return false;
  const size_t packed = packedCapacity - z.avail_out;
  // Base64 in chunks: 3072 raw bytes make 4096 digits.
  constexpr size_t kRawChunk = kKittyChunk / 4 * 3;
  // 7000 packed bytes go out as 3072, 3072 and 856. As 3072 is a multiple of 3, '=' can appear
  // only in the last chunk.
  for (size_t at = 0; at < packed || at == 0; at += kRawChunk) {
    const size_t length = std::min(kRawChunk, packed - at);
    const bool last = at + length >= packed;
    out.Append("\x1b_G");
    if (at == 0) {
      // Only the first chunk carries the picture's description. The size and 24-bit format must
      // match the layout of `rgb_`; the fixed ids let each picture replace the last, and the
      // terminal scales it to the given columns and rows.
      out.Append("a=T,f=24,s=640,v=350,o=z,i=1,p=1,q=2,C=1,c=");
      out.AppendNumber(static_cast<uint32_t>(rect_.columns));
      out.Append(",r=");
      out.AppendNumber(static_cast<uint32_t>(rect_.rows));
      out.AppendChar(',');
    }
    out.Append(last ? "m=0;" : "m=1;");
    AppendBase64(packed_.get() + at, length, out);
    out.Append("\x1b\\");
    if (last) break;
  }
  return true;
}

}  // namespace orbilux
