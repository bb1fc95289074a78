/*
 * Appends text, characters, decimal numbers and UTF-8 to a preallocated array; what does not fit
 * is left out whole and sets overflowed_, though a shorter append may still go in after it.
 */
#include "hosts/terminal/byte_buffer.h"

#include <algorithm>

#include "common/utf8.h"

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
  // The test comes last so that 0 still gives a digit. Digits arrive lowest first: 120 is gathered
  // as 021, then turned round.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char text[10];
  for (size_t i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
  Append(std::string_view(text, count));
}

void ByteBuffer::AppendUtf8(char32_t point) {
  if (capacity_ - length_ < kMostUtf8Bytes) {
    // Near the end: through Append, which checks the room.
    char bytes[kMostUtf8Bytes];
    Append(std::string_view(bytes, EncodeUtf8(point, bytes)));
    return;
  }
  length_ += EncodeUtf8(point, data_.get() + length_);
}

}  // namespace orbilux
