#include "outputs/vp9_encoder.h"

#include <gtest/gtest.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace orbilux {
namespace {

// Decodes the encoder's packets with libvpx's own VP9 decoder.
class Decoder {
 public:
  Decoder() { ok_ = vpx_codec_dec_init(&codec_, vpx_codec_vp9_dx(), nullptr, 0) == VPX_CODEC_OK; }
  ~Decoder() { vpx_codec_destroy(&codec_); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  bool Ok() const { return ok_; }
  // The picture the packet shows; null where it shows none.
  const vpx_image_t* Decode(const Vp9Packet& packet) {
    if (vpx_codec_decode(&codec_, packet.data, static_cast<unsigned>(packet.size), nullptr, 0) !=
        VPX_CODEC_OK) {
      return nullptr;
    }
    vpx_codec_iter_t iter = nullptr;
    return vpx_codec_get_frame(&codec_, &iter);
  }

 private:
  vpx_codec_ctx_t codec_{};
  bool ok_ = false;
};

// A frame's planes (green, blue, red), rows of `width` bytes.
using Frame = std::array<std::vector<uint8_t>, 3>;

void Put(const Vp9Encoder& encoder, const Frame& frame, Size size) {
  for (int plane = 0; plane < 3; ++plane) {
    const Vp9Plane to = encoder.Plane(plane);
    for (int row = 0; row < size.height; ++row) {
      std::memcpy(
          to.data + row * to.stride,
          frame[static_cast<size_t>(plane)].data() + static_cast<ptrdiff_t>(row) * size.width,
          static_cast<size_t>(size.width));
    }
  }
}

// The first plane that differs from `frame`, -1 where none does.
int FirstDifferentPlane(const vpx_image_t& image, const Frame& frame, Size size) {
  for (int plane = 0; plane < 3; ++plane) {
    for (int row = 0; row < size.height; ++row) {
      const uint8_t* got = image.planes[plane] + static_cast<ptrdiff_t>(row) * image.stride[plane];
      const uint8_t* want =
          frame[static_cast<size_t>(plane)].data() + static_cast<ptrdiff_t>(row) * size.width;
      if (std::memcmp(got, want, static_cast<size_t>(size.width)) != 0) return plane;
    }
  }
  return -1;
}

// What a frame changes of the one before: a rectangle of one plane set to a
// value the stripes below never have (an empty one changes nothing); a
// width of 1000, the whole row.
struct Change {
  const char* what;
  int plane, x, y, width, height;
  uint8_t value;
  bool key;
  size_t changedBlocks;  // of a frame that is no key frame
};

// Every frame decodes to the frame given, whatever blocks were left
// inactive: those copy the frame before exactly, and a changed block anywhere
// (across a block's edge, in the part block at the right and bottom edges of
// a size not of whole blocks, in one plane alone) is coded.
TEST(Vp9Encoder, EveryFrameDecodesToItsPictureExactly) {
  const Change changes[] = {
      {"a pixel", 1, 17, 33, 1, 1, 0x12, false, 1},
      {"nothing", 0, 0, 0, 0, 0, 0, false, 0},
      {"across four blocks", 2, 15, 15, 2, 2, 0x34, false, 4},
      {"the last part blocks", 0, -2, -2, 2, 2, 0x56, false, 1},
      {"a key frame", 1, 40, 8, 30, 4, 0x78, true, 0},
      {"after the key frame", 0, 0, 0, 16, 16, 0x9A, false, 1},
      {"a line", 2, 0, 40, 1000, 1, 0xBC, false, 0},
  };
  for (const Size size : {Size{320, 200}, Size{90, 50}, Size{640, 480}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    Vp9Encoder encoder;
    ASSERT_TRUE(encoder.Open(size, FrameRate{70, 1}));
    Decoder decoder;
    ASSERT_TRUE(decoder.Ok());
    const auto pixels = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
    Frame frame;
    // Stripes of the three planes' own, so that no block is like another.
    for (size_t plane = 0; plane < 3; ++plane) {
      frame[plane].resize(pixels);
      for (size_t i = 0; i < pixels; ++i) {
        frame[plane][i] = static_cast<uint8_t>((i * (plane + 3) / 7) % 4 * 0x55);
      }
    }
    int64_t pts = 0;
    const auto encodeAndCheck = [&](bool key) {
      Put(encoder, frame, size);
      ASSERT_TRUE(encoder.Encode(pts, key));
      Vp9Packet packet;
      ASSERT_TRUE(encoder.NextPacket(packet));
      EXPECT_EQ(packet.key, key);
      EXPECT_EQ(packet.pts, pts);
      const vpx_image_t* image = decoder.Decode(packet);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->fmt, VPX_IMG_FMT_I444);
      EXPECT_EQ(FirstDifferentPlane(*image, frame, size), -1);
      EXPECT_FALSE(encoder.NextPacket(packet));
      ++pts;
    };
    encodeAndCheck(true);
    for (const Change& change : changes) {
      SCOPED_TRACE(change.what);
      const int x = change.x < 0 ? size.width + change.x : change.x;
      const int y = change.y < 0 ? size.height + change.y : change.y;
      const size_t blocksWide = static_cast<size_t>((size.width + 15) / 16);
      for (int row = y; row < std::min(size.height, y + change.height); ++row) {
        for (int column = x; column < std::min(size.width, x + change.width); ++column) {
          frame[static_cast<size_t>(change.plane)][static_cast<size_t>(row * size.width + column)] =
              change.value;
        }
      }
      encodeAndCheck(change.key);
      if (change.key) {
        EXPECT_EQ(encoder.ChangedBlocks(), encoder.Blocks());
      } else if (change.width < 1000) {
        EXPECT_EQ(encoder.ChangedBlocks(), change.changedBlocks);
      } else {
        EXPECT_EQ(encoder.ChangedBlocks(), blocksWide);
      }
    }
  }
}

}  // namespace
}  // namespace orbilux
