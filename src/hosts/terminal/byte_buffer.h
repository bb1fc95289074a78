// A fixed buffer of output bytes, filled once per frame without allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace orbilux {

class ByteBuffer {
 public:
  explicit ByteBuffer(size_t capacity)
      : data_(std::make_unique<char[]>(capacity)), capacity_(capacity) {}

  void Clear() {
    length_ = 0;
    overflowed_ = false;
  }
  // Drops what was appended after the first `length` bytes.
  void Truncate(size_t length) { length_ = length < length_ ? length : length_; }
  void Append(std::string_view text);
  void AppendChar(char c);
  void AppendNumber(uint32_t value);
  void AppendUtf8(char32_t point);

  const char* Data() const { return data_.get(); }
  char* Data() { return data_.get(); }
  size_t Size() const { return length_; }
  size_t Capacity() const { return capacity_; }
  std::string_view View() const { return {data_.get(), length_}; }
  // True once an append did not fit (the bytes were cut off).
  bool Overflowed() const { return overflowed_; }

 private:
  std::unique_ptr<char[]> data_;
  size_t capacity_;
  size_t length_ = 0;
  bool overflowed_ = false;
};

}  // namespace orbilux
