#include "platform/window/change_tracker.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orbilux {
namespace {

// One bit per byte of the 64 at `now` that differs from its match at
// `before`: bit k for byte k.
inline uint64_t ChangedBytes(const uint8_t* now, const uint8_t* before) {
#if defined(__SSE2__)
  uint64_t same = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + 16 * part));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + 16 * part));
    const auto equal = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
    same |= uint64_t{equal} << (16 * part);
  }
  return ~same;
#else
  constexpr uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7Fu;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  // Gathers bit 8k into bit 56 + k: every pair of set bits lands on its own
  // power of two, so nothing carries.
  constexpr uint64_t kGatherBytes = 0x0102040810204080u;
  uint64_t changed = 0;
  for (int part = 0; part < 8; ++part) {
    uint64_t a = 0;
    uint64_t b = 0;
    std::memcpy(&a, now + 8 * part, sizeof a);
    std::memcpy(&b, before + 8 * part, sizeof b);
    uint64_t x = a ^ b;
    if (x == 0) continue;
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    // The top bit of each byte set when any of its bits is.
    const uint64_t nonZero = (((x & kLowSevenBits) + kLowSevenBits) | x) & kHighBits;
    changed |= (((nonZero >> 7) * kGatherBytes) >> 56) << (8 * part);
  }
  return changed;
#endif
}

}  // namespace

bool ChangeTracker::Update(std::span<const uint8_t, kPixelCount> picture) {
  firstRow_ = kPixelHeight;
  lastRow_ = -1;
  for (int row = 0; row < kPixelHeight; ++row) {
    const auto r = static_cast<size_t>(row);
    const uint8_t* now = picture.data() + r * kPixelWidth;
    uint8_t* before = last_.data() + r * kPixelWidth;
    RowMask& changed = changed_[r];
    uint64_t any = 0;
    if (forgotten_) {
      changed.fill(~uint64_t{0});
      std::memcpy(before, now, kPixelWidth);
      any = 1;
    } else {
      for (size_t word = 0; word < changed.size(); ++word) {
        const uint64_t bits = ChangedBytes(now + word * 64, before + word * 64);
        changed[word] = bits;
        any |= bits;
      }
      if (any != 0) std::memcpy(before, now, kPixelWidth);
    }
    if (any == 0) {
      firstColumn_[r] = -1;
      continue;
    }
    size_t firstWord = 0;
    while (changed[firstWord] == 0) ++firstWord;
    size_t lastWord = changed.size() - 1;
    while (changed[lastWord] == 0) --lastWord;
    firstColumn_[r] = static_cast<int16_t>(
        firstWord * 64 + static_cast<size_t>(std::countr_zero(changed[firstWord])));
    lastColumn_[r] = static_cast<int16_t>(lastWord * 64 + 63 -
                                          static_cast<size_t>(std::countl_zero(changed[lastWord])));
    firstRow_ = std::min(firstRow_, row);
    lastRow_ = row;
  }
  forgotten_ = false;
  return lastRow_ >= 0;
}

}  // namespace orbilux
