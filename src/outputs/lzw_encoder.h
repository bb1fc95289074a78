// GIF's LZW compression for pictures of 16 colours, as the image data of a
// GIF frame: the code-size byte is the GIF library's, the data sub-blocks are
// these. Every code's 16 children sit in one table, so a pixel costs one
// array look-up instead of a hash search; recording a live run needs that.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "picture/picture_fit.h"

namespace orbilux {

class LzwEncoder {
 public:
  static constexpr int kMinCodeSize = 4;  // 16 colours
  // Room for the largest picture at the longest codes, in sub-blocks.
  static constexpr size_t kCapacity = size_t{kLargestPictureCount} * 2;

  // Room for images of up to `largestImage` pixels (2 bytes each).
  explicit LzwEncoder(size_t largestImage = kLargestPictureCount);

  // Starts an image.
  void Begin();
  // Adds pixels (colour indices 0..15) in order, row after row.
  void Add(std::span<const uint8_t> pixels);
  // Ends the image. The data is then Blocks(): sub-blocks of a length byte
  // and up to 255 bytes, without the terminating empty block.
  void End();
  std::span<const uint8_t> Blocks() const { return {out_.get(), used_}; }

 private:
  static constexpr uint16_t kClear = 1 << kMinCodeSize;
  static constexpr uint16_t kEnd = kClear + 1;
  static constexpr uint16_t kLargestCode = 4095;

  void Reset();
  void Write(uint16_t code);
  void PutByte(uint8_t byte);

  // children[code][pixel]: the code for `code` followed by `pixel`; 0 none.
  std::unique_ptr<std::array<std::array<uint16_t, 16>, 4096>> children_;
  std::unique_ptr<uint8_t[]> out_;
  size_t used_ = 0;
  size_t blockStart_ = 0;  // the length byte of the sub-block being filled
  int current_ = -1;       // the code of the pixels read and not yet written
  uint16_t lastCode_ = kEnd;
  int codeSize_ = kMinCodeSize + 1;
  uint32_t bits_ = 0;
  int bitCount_ = 0;
};

}  // namespace orbilux
