#include "picture/change_tracker.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace orbilux {
namespace {

// Whether a row is as it was. Most rows of a frame are: a wireframe touches
// few of them. glibc's memcmp compares with the widest vectors the machine
// has; the page's C library compares four bytes at a time, so there eight
// are compared at once instead.
inline bool SameRow(const uint8_t* now, const uint8_t* before) {
#if defined(__wasm_simd128__)
  // 64 bytes a step, one test of them all.
  for (int x = 0; x < kPixelWidth; x += 64) {
    v128_t differ = wasm_i8x16_splat(0);
    for (int part = 0; part < 64; part += 16) {
      differ = wasm_v128_or(
          differ, wasm_v128_xor(wasm_v128_load(now + x + part), wasm_v128_load(before + x + part)));
    }
    if (wasm_v128_any_true(differ)) return false;
  }
  return true;
#elif defined(__EMSCRIPTEN__)
  for (int x = 0; x < kPixelWidth; x += 8) {
    uint64_t a = 0;
    uint64_t b = 0;
    std::memcpy(&a, now + x, sizeof a);
    std::memcpy(&b, before + x, sizeof b);
    if (a != b) return false;
  }
  return true;
#else
  return std::memcmp(now, before, kPixelWidth) == 0;
#endif
}

// One bit per byte of the 64 at `now` that differs from its match at
// `before`: bit k for byte k.
inline uint64_t ChangedBytes(const uint8_t* now, const uint8_t* before) {
#if defined(__SSE2__)
  // Most groups of a row a wireframe crosses are as they were: one test
  // of all 64 first.
  __m128i equal[4];
  __m128i all = _mm_set1_epi8(-1);
  for (size_t part = 0; part < 4; ++part) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + 16 * part));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + 16 * part));
    equal[part] = _mm_cmpeq_epi8(a, b);
    all = _mm_and_si128(all, equal[part]);
  }
  if (_mm_movemask_epi8(all) == 0xFFFF) return 0;
  uint64_t same = 0;
  for (size_t part = 0; part < 4; ++part) {
    const auto bits = static_cast<uint32_t>(_mm_movemask_epi8(equal[part]));
    same |= uint64_t{bits} << (16 * part);
  }
  return ~same;
#elif defined(__wasm_simd128__)
  v128_t equal[4];
  v128_t all = wasm_i8x16_splat(-1);
  for (size_t part = 0; part < 4; ++part) {
    const v128_t a = wasm_v128_load(now + 16 * part);
    const v128_t b = wasm_v128_load(before + 16 * part);
    equal[part] = wasm_i8x16_eq(a, b);
    all = wasm_v128_and(all, equal[part]);
  }
  if (wasm_i8x16_all_true(all)) return 0;
  uint64_t same = 0;
  for (size_t part = 0; part < 4; ++part) {
    same |= uint64_t{wasm_i8x16_bitmask(equal[part])} << (16 * part);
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
  pageKnown_ = {false, false};
  return Take(picture, nullptr);
}

bool ChangeTracker::UpdateShownPage(const ScreenMemory& screen) {
  if (&screen != screen_) pageKnown_ = {false, false};
  screen_ = &screen;
  const auto page = static_cast<size_t>(screen.visiblePage & 1);
  const auto& stamps = screen.rowStamps[page];
  const WriteLog& log = screen.writeLogs[page];
  const bool known = pageKnown_[page] && !forgotten_;
  auto& taken = pageStamps_[page];
  GroupMasks& since = changedSince_[page];
  if (known) {
    // Every write since is still in the log, or every group of a row
    // written is compared.
    const uint32_t unseen = log.count - logsSeen_[page];
    const bool logged = unseen <= kWriteLogSize;
    // The stamps are taken as they are compared: the page's C library
    // hands a copy of all of them to JavaScript, at a cost.
    for (size_t row = 0; row < kPixelHeight; ++row) {
      GroupMask may = since[row];
      if (stamps[row] != taken[row]) {
        taken[row] = stamps[row];
        if (!logged) may = kAllGroups;
      }
      mayDiffer_[row] = may;
    }
    if (logged) {
      for (uint32_t k = log.count - unseen; k != log.count; ++k) {
        const WriteRecord record = log.records[k % kWriteLogSize];
        GroupMask* rows = mayDiffer_.data() + record.firstRow;
        const int count = record.lastRow - record.firstRow + 1;
        for (int row = 0; row < count; ++row) rows[row] |= record.groups;
      }
    }
  } else {
    taken = stamps;
  }
  logsSeen_[page] = log.count;
  const bool changed = Take(screen.ShownPage(), known ? &mayDiffer_ : nullptr);
  // What the other page was last taken against has moved by these groups.
  GroupMasks& other = changedSince_[page ^ 1];
  for (int row = firstRow_; row <= lastRow_; ++row) {
    other[static_cast<size_t>(row)] |= changedGroups_[static_cast<size_t>(row)];
  }
  pageKnown_[page] = true;
  since.fill(0);
  return changed;
}

// Compares groups `groups` of the row at `now` with those at `before`,
// copying each that changed, and sets their changed bytes in `changed` (the
// others 0). Returns the groups that changed.
ChangeTracker::GroupMask ChangeTracker::TakeGroups(const uint8_t* now, uint8_t* before,
                                                   GroupMask groups, RowMask& changed) {
  changed.fill(0);
  GroupMask found = 0;
  for (unsigned left = groups; left != 0; left &= left - 1) {
    const auto word = static_cast<size_t>(std::countr_zero(left));
    const size_t at = word * 64;
    const uint64_t bytes = ChangedBytes(now + at, before + at);
    if (bytes == 0) continue;
    changed[word] = bytes;
    found = static_cast<GroupMask>(found | 1u << word);
    std::memcpy(before + at, now + at, 64);
  }
  return found;
}

// Rows are compared whole first, and only a row that differs is compared
// byte by byte for its columns; where only some groups of a row may differ,
// only they are compared.
bool ChangeTracker::Take(std::span<const uint8_t, kPixelCount> picture, const GroupMasks* only) {
  firstRow_ = kPixelHeight;
  lastRow_ = -1;
  firstColumnOfAll_ = kPixelWidth;
  lastColumnOfAll_ = -1;
  for (int row = 0; row < kPixelHeight; ++row) {
    const auto r = static_cast<size_t>(row);
    const uint8_t* now = picture.data() + r * kPixelWidth;
    uint8_t* before = last_.data() + r * kPixelWidth;
    RowMask& changed = changed_[r];
    const GroupMask groups = only != nullptr ? (*only)[r] : GroupMask{0};
    if (forgotten_) {
      changed.fill(~uint64_t{0});
      changedGroups_[r] = kAllGroups;
      std::memcpy(before, now, kPixelWidth);
    } else if (only != nullptr ? groups == 0 : SameRow(now, before)) {
      if (firstColumn_[r] >= 0) {
        changed.fill(0);
        changedGroups_[r] = 0;
        firstColumn_[r] = -1;
      }
      continue;
    } else {
      // Only the groups of 64 columns that changed are copied: the page's C
      // library hands a copy as long as a row to JavaScript, at a cost. A
      // group written since the last picture mostly changed, so it is not
      // compared whole first; where it did not, it is as unchanged.
      const GroupMask found =
          TakeGroups(now, before, only != nullptr ? groups : kAllGroups, changed);
      changedGroups_[r] = found;
      if (found == 0) {
        firstColumn_[r] = -1;
        continue;
      }
    }
    size_t firstWord = 0;
    while (changed[firstWord] == 0) ++firstWord;
    size_t lastWord = changed.size() - 1;
    while (changed[lastWord] == 0) --lastWord;
    const auto first = static_cast<int16_t>(
        firstWord * 64 + static_cast<size_t>(std::countr_zero(changed[firstWord])));
    const auto last = static_cast<int16_t>(
        lastWord * 64 + 63 - static_cast<size_t>(std::countl_zero(changed[lastWord])));
    firstColumn_[r] = first;
    lastColumn_[r] = last;
    firstColumnOfAll_ = std::min<int>(firstColumnOfAll_, first);
    lastColumnOfAll_ = std::max<int>(lastColumnOfAll_, last);
    firstRow_ = std::min(firstRow_, row);
    lastRow_ = row;
  }
  forgotten_ = false;
  return lastRow_ >= 0;
}

PixelRect ChangeTracker::Bounds() const {
  if (lastRow_ < firstRow_) return {};
  return {firstColumnOfAll_, firstRow_, lastColumnOfAll_ - firstColumnOfAll_ + 1,
          lastRow_ - firstRow_ + 1};
}

}  // namespace orbilux
