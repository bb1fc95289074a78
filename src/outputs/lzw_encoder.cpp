#include "outputs/lzw_encoder.h"

#include <algorithm>

namespace orbilux {

LzwEncoder::LzwEncoder(size_t largestImage)
    : children_(std::make_unique<std::array<std::array<uint16_t, 16>, 4096>>()),
      out_(std::make_unique<uint8_t[]>(largestImage * 2)) {}

void LzwEncoder::Reset() {
  for (uint16_t code = 0; code <= lastCode_; ++code) (*children_)[code].fill(0);
  lastCode_ = kEnd;
  codeSize_ = kMinCodeSize + 1;
}

void LzwEncoder::Begin() {
  used_ = 0;
  blockStart_ = 0;
  bits_ = 0;
  bitCount_ = 0;
  current_ = -1;
  Reset();
  Write(kClear);
}

void LzwEncoder::PutByte(uint8_t byte) {
  if (used_ == blockStart_) ++used_;  // room for the length byte
  out_[used_++] = byte;
  if (used_ - blockStart_ - 1 == 255) {
    out_[blockStart_] = 255;
    blockStart_ = used_;
  }
}

// Codes are packed least significant bit first.
void LzwEncoder::Write(uint16_t code) {
  bits_ |= static_cast<uint32_t>(code) << bitCount_;
  bitCount_ += codeSize_;
  while (bitCount_ >= 8) {
    PutByte(static_cast<uint8_t>(bits_ & 0xFF));
    bits_ >>= 8;
    bitCount_ -= 8;
  }
}

void LzwEncoder::Add(std::span<const uint8_t> pixels) {
  if (pixels.empty()) return;
  auto& children = *children_;
  const uint8_t* pixel = pixels.data();
  const uint8_t* const end = pixel + pixels.size();
  // The code being extended lives in a register; the table is read once a
  // pixel, and written once a code.
  uint32_t current = current_ < 0 ? (*pixel++ & 0x0Fu) : static_cast<uint32_t>(current_);
  for (; pixel != end; ++pixel) {
    const uint32_t p = *pixel & 0x0Fu;
    const uint16_t child = children[current][p];
    if (child != 0) {
      current = child;
      continue;
    }
    Write(static_cast<uint16_t>(current));
    children[current][p] = ++lastCode_;
    // The decoder, one code behind, widens its codes when its table reaches
    // the next power of two.
    if (lastCode_ >= (1u << codeSize_)) ++codeSize_;
    if (lastCode_ == kLargestCode) {
      Write(kClear);
      Reset();
    }
    current = p;
  }
  current_ = static_cast<int>(current);
}

void LzwEncoder::End() {
  if (current_ >= 0) Write(static_cast<uint16_t>(current_));
  Write(kEnd);
  if (bitCount_ > 0) PutByte(static_cast<uint8_t>(bits_ & 0xFF));
  bits_ = 0;
  bitCount_ = 0;
  // Close the last, partly filled sub-block.
  if (used_ > blockStart_) out_[blockStart_] = static_cast<uint8_t>(used_ - blockStart_ - 1);
}

}  // namespace orbilux
