// The 640x350 picture as real pixels, for terminals that speak sixel or the
// kitty graphics protocol, at 4:3. Only a page that changed is sent again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "hosts/terminal/byte_buffer.h"
#include "hosts/terminal/downscaler.h"
#include "pc/screen.h"
#include "picture/change_tracker.h"
#include "picture/picture_fit.h"

namespace orbilux {

enum class PixelProtocol : uint8_t { Sixel, Kitty };

// The bytes a picture may take at most.
inline constexpr size_t kMaxPictureBytes = 4u << 20;
// The largest sixel image assumed where the terminal does not say: xterm's
// default of 1000x1000.
inline constexpr int kAssumedSixelLimit = 1000;

class PixelPicture {
 public:
  PixelPicture();
  ~PixelPicture();
  PixelPicture(const PixelPicture&) = delete;
  PixelPicture& operator=(const PixelPicture&) = delete;

  // Where the picture goes (in cells) and how large a cell is in pixels
  // (0 when unknown).
  void Configure(PixelProtocol protocol, CellRect rect, int cellWidth, int cellHeight);
  // The largest sixel image the terminal shows (it drops larger ones whole);
  // the picture is fitted into it, 4:3, at the next Configure.
  void LimitSixelSize(int maxWidth, int maxHeight);
  // The next Encode sends the picture even if it did not change.
  void Invalidate() { changes_->ForgetAll(); }
  // Appends the picture when it differs from the one sent last. Returns
  // false when it did not fit into `out`.
  bool Encode(const Page& page, ByteBuffer& out);

 private:
  void EncodeSixel(ByteBuffer& out);
  void EncodeSixelColour(int band, int bandRows, uint8_t colour, ByteBuffer& out);
  bool EncodeKitty(const Page& page, ByteBuffer& out);

  struct Deflater;
  PixelProtocol protocol_ = PixelProtocol::Sixel;
  CellRect rect_;
  int width_ = kPixelWidth, height_ = kPixelHeight;  // sixel: the size drawn
  int maxWidth_ = kAssumedSixelLimit, maxHeight_ = kAssumedSixelLimit;
  std::unique_ptr<ChangeTracker> changes_;  // from the page sent last
  std::unique_ptr<uint8_t[]> scaled_;       // sixel: the picture at its drawn size
  std::unique_ptr<uint8_t[]> rgb_;          // kitty: 24-bit pixels
  std::unique_ptr<uint8_t[]> packed_;       // kitty: deflated pixels
  std::unique_ptr<Deflater> deflater_;
};

}  // namespace orbilux
