// A short text in a fixed buffer: texts the core builds never allocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orbilux {

template <size_t Capacity>
class FixedText {
 public:
  constexpr FixedText() = default;
  constexpr explicit FixedText(std::string_view text) { Append(text); }

  constexpr void Clear() { size_ = 0; }
  // Appends what fits; the rest is cut off.
  constexpr void Append(std::string_view text) {
    for (char c : text) {
      if (size_ == Capacity) return;
      data_[size_++] = c;
    }
  }
  constexpr std::string_view View() const { return std::string_view(data_, size_); }
  constexpr size_t Size() const { return size_; }
  constexpr bool Empty() const { return size_ == 0; }

 private:
  char data_[Capacity] = {};
  size_t size_ = 0;
};

}  // namespace orbilux
