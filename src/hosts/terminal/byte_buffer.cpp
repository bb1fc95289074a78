#include "hosts/terminal/byte_buffer.h"

#include <algorithm>

namespace orbilux {

void ByteBuffer::Append(std::string_view text) {
  if (capacity_ - length_ < text.size()) {
    overflowed_ = true;
    return;
  }
  std::copy(text.begin(), text.end(), data_.get() + length_);
  length_ += text.size();
}

void ByteBuffer::AppendChar(char c) {
  if (length_ == capacity_) {
    overflowed_ = true;
    return;
  }
  data_[length_++] = c;
}

void ByteBuffer::AppendNumber(uint32_t value) {
  char digits[10];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char text[10];
  for (size_t i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
  Append(std::string_view(text, count));
}

void ByteBuffer::AppendUtf8(char32_t point) {
  const auto p = static_cast<uint32_t>(point);
  if (capacity_ - length_ < 4) {
    // Near the end: byte by byte, each checked.
    char bytes[4];
    size_t count = 0;
    if (p < 0x80) {
      bytes[count++] = static_cast<char>(p);
    } else if (p < 0x800) {
      bytes[count++] = static_cast<char>(0xC0u | p >> 6);
      bytes[count++] = static_cast<char>(0x80u | (p & 0x3Fu));
    } else if (p < 0x10000) {
      bytes[count++] = static_cast<char>(0xE0u | p >> 12);
      bytes[count++] = static_cast<char>(0x80u | (p >> 6 & 0x3Fu));
      bytes[count++] = static_cast<char>(0x80u | (p & 0x3Fu));
    } else {
      bytes[count++] = static_cast<char>(0xF0u | p >> 18);
      bytes[count++] = static_cast<char>(0x80u | (p >> 12 & 0x3Fu));
      bytes[count++] = static_cast<char>(0x80u | (p >> 6 & 0x3Fu));
      bytes[count++] = static_cast<char>(0x80u | (p & 0x3Fu));
    }
    Append(std::string_view(bytes, count));
    return;
  }
  char* at = data_.get() + length_;
  if (p < 0x80) {
    at[0] = static_cast<char>(p);
    length_ += 1;
  } else if (p < 0x800) {
    at[0] = static_cast<char>(0xC0u | p >> 6);
    at[1] = static_cast<char>(0x80u | (p & 0x3Fu));
    length_ += 2;
  } else if (p < 0x10000) {
    at[0] = static_cast<char>(0xE0u | p >> 12);
    at[1] = static_cast<char>(0x80u | (p >> 6 & 0x3Fu));
    at[2] = static_cast<char>(0x80u | (p & 0x3Fu));
    length_ += 3;
  } else {
    at[0] = static_cast<char>(0xF0u | p >> 18);
    at[1] = static_cast<char>(0x80u | (p >> 12 & 0x3Fu));
    at[2] = static_cast<char>(0x80u | (p >> 6 & 0x3Fu));
    at[3] = static_cast<char>(0x80u | (p & 0x3Fu));
    length_ += 4;
  }
}

}  // namespace orbilux
