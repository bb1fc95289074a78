// Lossless VP9 of red, green and blue pictures, with libvpx itself: profile
// 1 (4:4:4), sRGB, its planes green, blue and red (as FFmpeg's GBRP), one
// thread, real time, no frame held back.
//
// Each frame is compared with the one before in libvpx's 16x16 blocks; the
// blocks that did not change are marked inactive (libvpx's active map), so
// that libvpx copies them from the last frame, exactly, and spends nothing
// on them. A wireframe changes a few blocks a frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/error.h"
#include "outputs/video_timeline.h"
#include "picture/picture_fit.h"

struct vpx_codec_ctx;
struct vpx_image;

namespace orbilux {

struct VpxFunctions;

// A plane of the frame to fill: green, blue or red.
struct Vp9Plane {
  uint8_t* data = nullptr;
  ptrdiff_t stride = 0;
};

// One frame's bytes, libvpx's until the next call to the encoder.
struct Vp9Packet {
  const uint8_t* data = nullptr;
  size_t size = 0;
  int64_t pts = 0;
  bool key = false;
};

class Vp9Encoder {
 public:
  Vp9Encoder();
  Vp9Encoder(const Vp9Encoder&) = delete;
  Vp9Encoder& operator=(const Vp9Encoder&) = delete;
  ~Vp9Encoder();

  // Starts the encoder for frames of `size` at `rate` (the time base is one
  // frame); loads libvpx the first time.
  Status Open(Size size, FrameRate rate);
  // Plane 0, 1 or 2 (green, blue, red) of the frame Encode takes next. It
  // keeps what it held: fill what changed.
  Vp9Plane Plane(int plane) const;
  // Encodes the frame as frame `pts`; a key frame where `key`. Its packets
  // come out of NextPacket.
  Status Encode(int64_t pts, bool key);
  // The next packet of the last Encode; false once there is none.
  bool NextPacket(Vp9Packet& packet);

  // The 16x16 blocks the last frame coded (the rest copied), and all of them.
  size_t ChangedBlocks() const { return changed_; }
  size_t Blocks() const { return map_.size(); }

 private:
  // Marks in map_ the blocks where the frame differs from reference_, and
  // brings reference_ up to date.
  void MarkChanges();
  Status Failed(const char* step);
  void Close();

  const VpxFunctions* vpx_ = nullptr;
  std::unique_ptr<vpx_codec_ctx> codec_;  // once started
  vpx_image* image_ = nullptr;
  Size size_;
  int blockRows_ = 0, blockColumns_ = 0;
  std::vector<uint8_t> reference_;  // the last frame's planes, rows of width bytes
  std::vector<uint8_t> map_;        // 1: the block changed
  size_t changed_ = 0;
  const void* packets_ = nullptr;  // libvpx's place in the last frame's packets
};

}  // namespace orbilux
