#include "hosts/terminal/downscaler.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orbilux {
namespace {

#if !defined(__SSE2__)
constexpr uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7Fu;
constexpr uint64_t kHighBits = 0x8080808080808080u;
#endif

// Dot masks count bits row by row: bit (row x across + column).
char32_t BrailleGlyph(uint8_t mask) {
  // Braille numbers its dots down the left column first, the bottom row last.
  static constexpr uint8_t kBit[8] = {0x01, 0x08, 0x02, 0x10, 0x04, 0x20, 0x40, 0x80};
  unsigned dots = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (((mask >> bit) & 1) != 0) dots |= kBit[bit];
  }
  return dots == 0 ? U' ' : static_cast<char32_t>(0x2800u + dots);
}

char32_t SextantGlyph(uint8_t mask) {
  // The sextant block leaves out the shapes that exist already: the empty
  // cell, the left half, the right half and the full block.
  switch (mask) {
    case 0: return U' ';
    case 21: return U'\u258C';
    case 42: return U'\u2590';
    case 63: return U'\u2588';
    default: break;
  }
  const unsigned skipped = (mask > 21 ? 1u : 0u) + (mask > 42 ? 1u : 0u);
  return static_cast<char32_t>(0x1FB00u + mask - 1u - skipped);
}

char32_t HalfBlockGlyph(uint8_t mask) {
  static constexpr char32_t kGlyphs[4] = {U' ', U'\u2580', U'\u2584', U'\u2588'};
  return kGlyphs[mask & 3u];
}

char32_t AsciiGlyph(uint8_t mask) {
  static constexpr char kGlyphs[] = " `'\",|/#.\\|#_###";
  return static_cast<char32_t>(kGlyphs[mask & 15u]);
}

}  // namespace

DotShape DotsPerCell(CellKind kind) {
  switch (kind) {
    case CellKind::Braille: return {2, 4};
    case CellKind::Sextant: return {2, 3};
    case CellKind::HalfBlock: return {1, 2};
    case CellKind::Ascii: return {2, 2};
  }
  return {2, 4};
}

void Downscaler::Configure(CellKind kind, int columns, int rows) {
  kind_ = kind;
  shape_ = DotsPerCell(kind);
  columns_ = std::clamp(columns, 1, kMaxTerminalColumns);
  rows_ = std::clamp(rows, 1, kMaxTerminalRows);
  const int dotsAcross = columns_ * shape_.across;
  const int dotsDown = rows_ * shape_.down;
  // Dot i covers pixels [i W / n, (i + 1) W / n), at least one pixel: every
  // pixel belongs to one dot or more.
  std::fill(firstDot_.begin(), firstDot_.end(), int16_t{-1});
  for (int i = 0; i < dotsAcross; ++i) {
    const int begin = i * kPixelWidth / dotsAcross;
    const int end = std::max(begin + 1, (i + 1) * kPixelWidth / dotsAcross);
    for (int x = begin; x < end; ++x) {
      if (firstDot_[static_cast<size_t>(x)] < 0)
        firstDot_[static_cast<size_t>(x)] = static_cast<int16_t>(i);
      lastDot_[static_cast<size_t>(x)] = static_cast<int16_t>(i);
    }
    cellOfDot_[static_cast<size_t>(i)] = static_cast<int16_t>(i / shape_.across);
    subColumnOfDot_[static_cast<size_t>(i)] = static_cast<uint8_t>(i % shape_.across);
    // The dots of a cell cover pixels that follow on, so a cell's pixels are
    // those from its first dot's first to its last dot's last.
    const auto cell = static_cast<size_t>(i / shape_.across);
    if (i % shape_.across == 0) cellBegin_[cell] = static_cast<int16_t>(begin);
    cellEnd_[cell] = static_cast<int16_t>(end);
  }
  oneDotEach_ = true;
  for (int x = 0; x < kPixelWidth; ++x) {
    const auto dot = static_cast<size_t>(firstDot_[static_cast<size_t>(x)]);
    if (lastDot_[static_cast<size_t>(x)] != firstDot_[static_cast<size_t>(x)]) oneDotEach_ = false;
    cellOfPixel_[static_cast<size_t>(x)] = cellOfDot_[dot];
    bitOfPixel_[static_cast<size_t>(x)] = 1u << subColumnOfDot_[dot];
  }
  for (int j = 0; j < dotsDown; ++j) {
    const int begin = j * kPixelHeight / dotsDown;
    rowBegin_[static_cast<size_t>(j)] = static_cast<int16_t>(begin);
    rowEnd_[static_cast<size_t>(j)] =
        static_cast<int16_t>(std::max(begin + 1, (j + 1) * kPixelHeight / dotsDown));
  }
  for (size_t dots = 0; dots < glyphs_.size(); ++dots) {
    const auto mask = static_cast<uint8_t>(dots);
    switch (kind_) {
      case CellKind::Braille: glyphs_[dots] = BrailleGlyph(mask); break;
      case CellKind::Sextant: glyphs_[dots] = SextantGlyph(mask); break;
      case CellKind::HalfBlock: glyphs_[dots] = HalfBlockGlyph(mask); break;
      case CellKind::Ascii: glyphs_[dots] = AsciiGlyph(mask); break;
    }
  }
  masks_.fill(0);
  for (auto& counts : counts_) counts.fill(0);
}

Cell Downscaler::MakeCell(uint32_t mask, const std::array<uint32_t, 16>& counts) const {
  Cell cell;
  const auto dots = static_cast<uint8_t>(mask);
  if (dots == 0) return cell;
  cell.glyph = glyphs_[dots];
  // The colour most lit pixels have; on a tie the lower index. Only the
  // colours there are looked at: mostly one.
  uint32_t colours = mask >> kColourBits;
  auto best = static_cast<uint8_t>(std::countr_zero(colours));
  for (colours &= colours - 1; colours != 0; colours &= colours - 1) {
    const auto colour = static_cast<uint8_t>(std::countr_zero(colours));
    if (counts[colour] > counts[best]) best = colour;
  }
  cell.foreground = best;
  return cell;
}

void Downscaler::Draw(const Page& page, Cell* out, int stride) {
  for (int row = 0; row < rows_; ++row) DrawRow(page, row, 0, columns_ - 1, out + row * stride);
}

void Downscaler::DrawChanged(const Page& page, const ChangeTracker& changes, Cell* out,
                             int stride) {
  if (changes.LastRow() < changes.FirstRow()) return;
  // Pixels this close together are looked at in one go.
  constexpr int kJoinGap = 16;
  for (int row = 0; row < rows_; ++row) {
    const int top = rowBegin_[static_cast<size_t>(row * shape_.down)];
    const int bottom = rowEnd_[static_cast<size_t>(row * shape_.down + shape_.down - 1)];
    if (bottom <= changes.FirstRow() || top > changes.LastRow()) continue;
    // The columns that changed in any of the cell row's pixel rows.
    RowMask changed{};
    bool any = false;
    for (int y = top; y < bottom; ++y) {
      if (!changes.RowChanged(y)) continue;
      const RowMask& mask = changes.Changed(y);
      for (size_t word = 0; word < changed.size(); ++word) changed[word] |= mask[word];
      any = true;
    }
    if (!any) continue;
    int drawn = -1;  // the last cell drawn of this row
    ForEachRun(changed, kJoinGap, [&](int first, int last) {
      const int from = std::max<int>(
          drawn + 1, cellOfDot_[static_cast<size_t>(firstDot_[static_cast<size_t>(first)])]);
      const int to = cellOfDot_[static_cast<size_t>(lastDot_[static_cast<size_t>(last)])];
      if (from > to) return;
      DrawRow(page, row, from, to, out + row * stride);
      drawn = to;
    });
  }
}

// Lights the dots pixel column x of `colour` lights in dot row `bitRow` of
// cells first..last.
template <bool kOneDotEach>
inline void Downscaler::Light(int x, uint8_t colour, int bitRow, int first, int last) {
  const auto at = static_cast<size_t>(x);
  if constexpr (kOneDotEach) {
    // The usual case: the pixel lights one dot, of a cell drawn.
    const auto cell = static_cast<size_t>(cellOfPixel_[at]);
    masks_[cell] |= bitOfPixel_[at] << bitRow | 1u << (kColourBits + (colour & 15u));
    ++counts_[cell][colour & 15u];
    return;
  }
  for (int dot = firstDot_[at]; dot <= lastDot_[at]; ++dot) {
    const int cell = cellOfDot_[static_cast<size_t>(dot)];
    // A pixel at the edge of the cells drawn may light a dot of the cell
    // beside them too, which is not drawn.
    if (cell < first || cell > last) continue;
    const auto c = static_cast<size_t>(cell);
    masks_[c] |= 1u << (bitRow + subColumnOfDot_[static_cast<size_t>(dot)]) |
                 1u << (kColourBits + (colour & 15u));
    ++counts_[c][colour & 15u];
  }
}

#if defined(__SSE2__)
template <bool kOneDotEach>
void Downscaler::Scan(const Page& page, int row, int first, int last) {
  const uint8_t* pixels = page.data();
  const int begin = cellBegin_[static_cast<size_t>(first)];
  const int end = cellEnd_[static_cast<size_t>(last)];
  // The pixels are read sixteen at a time, from a multiple of sixteen; those
  // before `begin` and from `end` on are masked off.
  const int firstChunk = begin / 16, endChunk = (end + 15) / 16;
  const unsigned headMask = 0xFFFFu << (begin % 16) & 0xFFFFu;
  const unsigned tailMask = end % 16 == 0 ? 0xFFFFu : 0xFFFFu >> (16 - end % 16);
  const __m128i zero = _mm_setzero_si128();
  for (int sub = 0; sub < shape_.down; ++sub) {
    const auto dotRow = static_cast<size_t>(row * shape_.down + sub);
    const int bitRow = sub * shape_.across;
    for (int y = rowBegin_[dotRow]; y < rowEnd_[dotRow]; ++y) {
      const uint8_t* line = pixels + y * kPixelWidth;
      // The picture is mostly background: the lit pixels among sixteen are
      // found by one compare, not by a test of each pixel, which no branch
      // could foresee.
      const auto scan = [&](int chunk, unsigned keep) {
        const __m128i sixteen =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 16 * chunk));
        unsigned lit =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, zero))) & keep;
        while (lit != 0) {
          const int x = 16 * chunk + std::countr_zero(lit);
          lit &= lit - 1;
          Light<kOneDotEach>(x, line[x], bitRow, first, last);
        }
      };
      if (firstChunk == endChunk - 1) {
        scan(firstChunk, headMask & tailMask);
        continue;
      }
      scan(firstChunk, headMask);
      for (int chunk = firstChunk + 1; chunk < endChunk - 1; ++chunk) scan(chunk, 0xFFFFu);
      scan(endChunk - 1, tailMask);
    }
  }
}

#else
template <bool kOneDotEach>
void Downscaler::Scan(const Page& page, int row, int first, int last) {
  const uint8_t* pixels = page.data();
  const int begin = cellBegin_[static_cast<size_t>(first)];
  const int end = cellEnd_[static_cast<size_t>(last)];
  // The pixels are read eight at a time, from a multiple of eight; those
  // before `begin` and from `end` on are masked off.
  const int firstWord = begin / 8, endWord = (end + 7) / 8;
  const uint64_t headMask = ~uint64_t{0} << (8 * (begin % 8));
  const uint64_t tailMask = end % 8 == 0 ? ~uint64_t{0} : ~uint64_t{0} >> (64 - 8 * (end % 8));
  for (int sub = 0; sub < shape_.down; ++sub) {
    const auto dotRow = static_cast<size_t>(row * shape_.down + sub);
    const int bitRow = sub * shape_.across;
    for (int y = rowBegin_[dotRow]; y < rowEnd_[dotRow]; ++y) {
      const uint8_t* line = pixels + y * kPixelWidth;
      // The picture is mostly background: a lit pixel among eight is found
      // by its bits, not by a test of each pixel, which no branch could
      // foresee.
      for (int word = firstWord; word < endWord; ++word) {
        uint64_t eight = 0;
        std::memcpy(&eight, line + 8 * word, sizeof eight);
        if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
        if (word == firstWord) eight &= headMask;
        if (word == endWord - 1) eight &= tailMask;
        if (eight == 0) continue;
        // The top bit of each byte that is not 0.
        uint64_t lit = (((eight & kLowSevenBits) + kLowSevenBits) | eight) & kHighBits;
        while (lit != 0) {
          const int byte = std::countr_zero(lit) / 8;
          lit &= lit - 1;
          Light<kOneDotEach>(8 * word + byte, static_cast<uint8_t>(eight >> (8 * byte)), bitRow,
                             first, last);
        }
      }
    }
  }
}

#endif

void Downscaler::DrawRow(const Page& page, int row, int first, int last, Cell* target) {
  if (oneDotEach_) {
    Scan<true>(page, row, first, last);
  } else {
    Scan<false>(page, row, first, last);
  }
  for (int column = first; column <= last; ++column) {
    const auto c = static_cast<size_t>(column);
    const uint32_t mask = masks_[c];
    target[column] = MakeCell(mask, counts_[c]);
    if (mask == 0) continue;
    masks_[c] = 0;
    // Only the colours lit were counted.
    const uint32_t colours = mask >> kColourBits;
    for (uint32_t lit = colours; lit != 0; lit &= lit - 1) {
      counts_[c][static_cast<size_t>(std::countr_zero(lit))] = 0;
    }
  }
}

}  // namespace orbilux
